// What the window shows besides the world, as the keys and the console switch it.
#pragma once

#include <atomic>

struct ViewSwitches {
  bool showGrid = false;
  bool showCellGrid = false;
  std::atomic<bool> showLayerOverlay{false};  // the refresh thread reads it
  bool showSpriteMask = false;
  bool showMonitor = false;      // the monitor window (F3)
  bool singleLayerView = false;  // only g_currentLayer is drawn (F8)
  bool showToolPreview = false;  // set by init
  bool fullscreen = false;
};
