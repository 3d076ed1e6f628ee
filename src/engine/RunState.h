// The engine's run between start and end: pause, the resize hand-over, the screenplay and the exit save.
#pragma once

#include <atomic>

#include "engine/FrameScript.h"

struct RunState {
  std::atomic<bool> paused{false};
  std::atomic<bool> resizing{false};  // the refresh thread waits while the screen buffers are rebuilt
  FrameScript* demoRunner = nullptr;  // the screenplay playing, not owned
  // The map of this run could not be written at the end: the program ends with status 1.
  bool exitSaveFailed = false;
};
