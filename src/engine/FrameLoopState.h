// What the frame loop keeps from frame to frame: rate, message line, console line and its switches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/core/SimulationViews.h"

// What a drawn frame showed besides the simulation: a paused frame that would show the same is not
// drawn again (the loop then only keeps its pace).
struct FrameSignature {
  int32_t viewX = -1;
  int32_t viewY = -1;
  int32_t zoomIndex = -1;
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  int32_t editCounter = 0;
  bool operator==(const FrameSignature&) const = default;
};

struct FrameLoopState {
  // While paused and unchanged, a frame is still drawn this often (toggles set from the console).
  static constexpr uint64_t IdleRedrawMs = 250;

  static constexpr int32_t StartFps = 60;
  static constexpr int32_t MinFps = 10;
  static constexpr int32_t MaxFps = 70;

  int32_t fps = StartFps;
  int32_t frameDelay = 16;  // ms; 1000 / fps once the rate was changed
  int32_t messageFrames = 0;
  bool quit = false;          // set during a frame when the program is to end after it
  bool consoleShown = false;
  bool suppressText = false;  // the text input after the last key press is ignored
  bool dropCaret = false;     // the next text input loses its leading "^" and "`"
  std::string consoleLine;    // UTF-8
  std::vector<SeedTileEvent> seedTileEvents;
  FrameSignature drawn;       // of the last drawn frame
  uint64_t drawnAtMs = 0;     // when it was drawn (SDL_GetTicks64)
  uint64_t repaintedEdits = 0;  // the map's edit counter the painter was last asked to show
};
