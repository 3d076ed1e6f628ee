// Overlays drawn over the world texture: soil moisture, hose flow, daylight, the grids and the two masks.
#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <vector>

#include "world/core/SimulationViews.h"

class TarnvelEngine;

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

// Frame steps on the world texture, relative to the map's view origin.
void DrawSoilMoisture(TarnvelEngine& engine);
void DrawHoseFlow(TarnvelEngine& engine);
void DrawDaylight(TarnvelEngine& engine);
void DrawTileGrid(TarnvelEngine& engine);
void DrawCellGrid(TarnvelEngine& engine);
void DrawMapMask(TarnvelEngine& engine);
void DrawSpriteMask(TarnvelEngine& engine);
