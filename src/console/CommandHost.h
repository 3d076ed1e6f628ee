// What the console's commands ask of the program around them besides the simulation: the window's
// switches, title and screenshot, the water sound, the paused refresh pass, the shutdown save and the
// key help.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AmbientWaterSound;
class ScreenshotFolder;

// The refresh pass's timing and the world pixels a frame shows, as "stat draw" reports them.
struct RefreshFigures {
  int32_t passCount = 0;
  int32_t intervalMicros = 0;
  int32_t passMicros = 0;
  int32_t cellsMicros = 0;
  int32_t drawWidth = 0;
  int32_t drawHeight = 0;
};

// The view's offset in world pixels and the drawing switches, as "stat" reports them.
struct ViewFigures {
  int32_t viewX = 0;
  int32_t viewY = 0;
  bool toolPreview = false;
  bool layerOverlay = false;
  bool grid = false;
  bool spriteMask = false;
};

// The engine implements it; the program entry hands it to the commands through g_commandHost, as it
// hands them the simulation through g_ca. Until then (and in command tests without an engine) the
// commands talk to the host of a program without a window, NoWindowCommandHost().
class CommandHost {
 public:
  // The grids "set raster" and "set craster" switch.
  enum class Grid { Tiles, Cells };

  // The layer 0..3 tools and keys act on.
  virtual int32_t currentLayer() const = 0;
  virtual RefreshFigures refreshFigures() const = 0;
  virtual ViewFigures viewFigures() const = 0;
  virtual bool& gridSwitch(Grid which) = 0;
  virtual AmbientWaterSound& waterSound() = 0;
  // False without an audio device.
  virtual bool soundAvailable() const = 0;
  // The picture is written into the folder opened when the line ran, at the end of the next frame;
  // false when no frame will come to take it.
  virtual bool takeScreenshot(const std::string& path, ScreenshotFolder&& folder) = 0;
  // The current map's name changed (load, save under a name).
  virtual void updateWindowTitle() = 0;
  // The console's height changed: its labels and the monitor are placed again.
  virtual void layoutLabels() = 0;
  // The message line: another running program holds the map at path.
  virtual void showMapInUse(const std::string& path) = 0;
  // Runs work while no refresh pass runs: a load or a clear rewrites what the painter reads.
  virtual void whileRefreshPaused(const std::function<void()>& work) = 0;
  // The shutdown's save of the map and the reply that says how it went.
  virtual std::string saveForShutdown() = 0;
  // The lines of "help key".
  virtual std::vector<std::string> keyHelpLines() const = 0;

 protected:
  CommandHost() = default;
  ~CommandHost() = default;
  CommandHost(const CommandHost&) = delete;
  CommandHost& operator=(const CommandHost&) = delete;
};

// The host of a program without a window: layer 0, no frames, its own grid switches and silent water
// sound, no screenshots, a title and labels that need no update, loads and clears run at once, the
// shutdown's reply without a save, no key help.
CommandHost& NoWindowCommandHost();

// The program's host of the commands; never null: NoWindowCommandHost() until the program entry sets
// the engine's, and again after.
extern CommandHost* g_commandHost;
