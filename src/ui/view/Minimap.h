// The minimap's picture of the whole world and the outline of the view on it.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

#include "world/core/SimulationViews.h"

class Map;

// RGBA8888 colours of the minimap.
inline constexpr uint32_t MinimapSpring = 0x4FA8FFFFu;  // (79, 168, 255)
inline constexpr uint32_t MinimapSun = 0xFF9A1EFFu;     // (255, 154, 30)
inline constexpr uint32_t MinimapSolid = 0xA06A28FFu;   // (160, 106, 40)
inline constexpr uint32_t MinimapWater = 0x1E78FFFFu;   // (30, 120, 255)
inline constexpr uint32_t MinimapEmpty = 0x000000A0u;   // translucent black
inline constexpr uint32_t MinimapPlant = 0x3CAA3CFFu;   // (60, 170, 60)
inline constexpr uint32_t MinimapDeadPlant = 0x8A7A64FFu;  // (138, 122, 100)

// The minimap's size in pixels and its place: the window's top right corner, 10 pixels in.
inline constexpr int32_t MinimapWidth = 250;
inline constexpr int32_t MinimapHeight = 73;
SDL_Rect MinimapRect(int32_t windowWidth);

// Fills width x height pixels, each standing for a block of tiles: springs before sun tiles before any
// solid tile, else water in one of nine sampled cells, else translucent black; plants as vertical lines.
void BuildMinimapPixels(const Map& map, const std::vector<PlantMarkView>& plants, int width, int height,
                        std::vector<uint32_t>& pixels);
// The view's outline on a minimap of that size at (left, top).
SDL_Rect MinimapViewRect(const Map& map, SDL_Rect minimap, SDL_Point origin, SDL_Point drawn);
