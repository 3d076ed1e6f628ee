// Overlays drawn over the world texture: soil moisture, hose flow, daylight, the grids and the two masks.
#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <vector>

#include "ui/paint/MapDrawing.h"
#include "world/core/SimulationViews.h"

class CA;
class Map;

// The lists the soil and hose overlays keep between frames, with the version last received.
struct OverlayLists {
  std::vector<SoilTileView> soilView;
  int soilViewVersion = 0;
  std::vector<HosePieceView> hosePieces;
  int hosePiecesVersion = 0;
};

// Size of the world the grids and masks cover, in world pixels.
inline constexpr int OverlayWorldWidth = 8192;
inline constexpr int OverlayWorldHeight = 2400;

// The modulation colour of soil at wetness level 1..8: (150, 140, 135) at 8.
SDL_Color SoilMoistureColour(int level);
// The modulation colour of the day and night tint at the simulation's total time; false at full day,
// when nothing is drawn.
bool DaylightColour(double totalTime, SDL_Color& out);
// The dots of one flowing hose piece at the flow phase, in pixels of its 16 x 16 tile.
std::vector<SDL_FPoint> HoseFlowDots(const HosePieceView& piece, double phase);

// Frame steps on the world texture over the drawn area, relative to the map scene's view origin.
void DrawSoilMoisture(CA& ca, const Map& map, OverlayLists& lists, MapDrawArea area);
void DrawHoseFlow(CA& ca, OverlayLists& lists, MapDrawArea area);
void DrawDaylight(CA& ca, MapDrawArea area);
void DrawTileGrid(MapDrawArea area);
void DrawCellGrid(MapDrawArea area);
// The tiles of the layer (0..3), and the cells no sprite may take.
void DrawMapMask(const Map& map, int layer, MapDrawArea area);
void DrawSpriteMask(const Map& map, MapDrawArea area);
