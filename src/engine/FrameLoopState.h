// What the frame loop keeps from frame to frame: rate, message line, console line and its switches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/core/SimulationViews.h"

struct FrameLoopState {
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
};
