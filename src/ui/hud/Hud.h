// The window's heads-up parts: the minimap, the clock line, the Info panel and the monitor, and the lists
// the world overlays keep between frames. Each draws from the map and the simulation interface it is handed.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/hud/Monitor.h"
#include "ui/hud/Overlays.h"
#include "ui/text/TextLabel.h"
#include "world/core/SimulationViews.h"

class CA;
class Map;
struct SDL_Texture;

class Hud {
 public:
  // The monitor's tab columns: its values ("0: 0x0017 ") are wider than the common columns leave room for.
  static constexpr std::array<int, 3> MonitorColumns = {0, 112, 204};
  static constexpr int MonitorWidth = 300;

  explicit Hud(int32_t windowWidth);
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  // The monitor's place for the window width: below the minimap when that is shown.
  void placeMonitor(int32_t windowWidth, bool minimapShown);
  // The minimap at the window's top right with the view's outline; its picture is rebuilt every half second.
  void drawMinimap(CA& ca, const Map& map, int32_t windowWidth, SDL_Point viewOrigin, SDL_Point drawn);
  // The clock line, rendered again only when its text changed.
  void drawClock(CA& ca);
  // The Info tool's panel about the tile and cell at infoCell, refreshed four times a second.
  void drawInfoPanel(CA& ca, const Map& map, SDL_Point infoCell, bool toolbarShown);
  void drawMonitor(const Map& map, const MonitorView& view);
  // The Info panel reads the simulation again at its next drawing (a new cell was picked).
  void refreshInfoSoon() { infoRefreshTime = 0; }

  OverlayLists overlays;
  std::unique_ptr<TextLabel> statusLabel;  // the Info panel
  std::unique_ptr<TextLabel> monitorLabel;
  std::unique_ptr<TextLabel> clockLabel;
  uint32_t infoRefreshTime = 0;

 private:
  std::vector<PlantMarkView> plantMarks_;
  SDL_Texture* minimapTexture_ = nullptr;
  std::vector<uint32_t> minimapPixels_;
  uint32_t minimapUpdateTime_ = 0;
  int64_t clockKey_ = -1;
};
