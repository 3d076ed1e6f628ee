// The engine's answers to the console commands, read from its fields and the window's globals.
#include "engine/EngineCommandHost.h"

#include <utility>

#include "engine/KeyTable.h"
#include "engine/PassGate.h"
#include "engine/TarnvelEngine.h"
#include "ui/paint/MapScene.h"
#include "ui/paint/RenderSnapshot.h"
#include "world/map/Map.h"

// Answers the console commands by reading and writing the engine's own fields and the process-wide
// view and refresh values, or by forwarding to the engine's methods. It keeps no state besides the
// engine reference, so the engine must outlive it.
int32_t EngineCommandHost::currentLayer() const { return g_currentLayer; }

RefreshFigures EngineCommandHost::refreshFigures() const {
  // Each counter is loaded on its own, so figures read during a pass can stem from different
  // passes.
  return {g_refreshStats.passCount.load(), g_refreshStats.intervalMicros.load(), g_refreshStats.passMicros.load(),
          g_refreshStats.cellsMicros.load(), g_drawWidth, g_drawHeight};
}

ViewFigures EngineCommandHost::viewFigures() const {
  // Without a map the view has no place yet.
  const bool placed = g_world != nullptr;
  return {placed ? g_mapScene.viewX : 0, placed ? g_mapScene.viewY : 0, engine_.switches.showToolPreview,
          engine_.switches.showLayerOverlay.load(), engine_.switches.showGrid, engine_.switches.showSpriteMask};
}

// Returns the live switch, so the caller changes the setting by assigning to the reference.
bool& EngineCommandHost::gridSwitch(Grid which) {
  return which == Grid::Tiles ? engine_.switches.showGrid : engine_.switches.showCellGrid;
}

AmbientWaterSound& EngineCommandHost::waterSound() { return engine_.sound.ambient; }

bool EngineCommandHost::soundAvailable() const { return engine_.sound.available; }

bool EngineCommandHost::takeScreenshot(const std::string& path, ScreenshotFolder&& folder) {
  // Only records the request, overwriting an earlier path and folder; no picture is taken here.
  engine_.screenshot.path = path;
  engine_.screenshot.folder = std::move(folder);
  return true;
}

void EngineCommandHost::updateWindowTitle() { engine_.updateWindowTitle(); }

void EngineCommandHost::layoutLabels() { engine_.layoutLabels(); }

void EngineCommandHost::showMapInUse(const std::string& path) { engine_.showMapInUse(path); }

void EngineCommandHost::whileRefreshPaused(const std::function<void()>& work) {
  // Waits for a running pass and reopens the gate on leaving, even if work throws. The gate does
  // not count closings, so a nested pause inside work would reopen it too early.
  const RefreshPaused paused;
  work();
}

std::string EngineCommandHost::saveForShutdown() { return engine_.saveForShutdown(); }

std::vector<std::string> EngineCommandHost::keyHelpLines() const { return KeyHelpLines(ProgramKeyTable()); }
