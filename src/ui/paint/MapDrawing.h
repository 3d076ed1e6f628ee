// The Map's tiles drawn into the world texture: procedural ground with depth shade and weathering, sprites.
#pragma once

#include <cstdint>

#include "ui/paint/MapScene.h"
#include "ui/paint/TileDrawList.h"
#include "world/map/Map.h"

struct SDL_Renderer;

// The drawing area of the world texture: the world pixels one frame shows from the scene's origin.
struct MapDrawArea {
  int32_t width = 0;
  int32_t height = 0;
};

// The tile drawing appends its picture copies to a list (TileDrawList::replay draws them), so a frame
// whose list equals the last one can reuse the picture drawn then.

// Every layer 0..3 in order; nothing without a tile set.
void DrawMapLayers(TileDrawList& out, Map& map, const MapScene& scene, MapDrawArea area);
// One layer only (the one-layer view); nothing for a layer other than 0..3.
void DrawMapLayer(TileDrawList& out, Map& map, const MapScene& scene, int layer, MapDrawArea area);
// The visible tiles of one layer, rows outer, columns inner.
void DrawMapLayerTiles(TileDrawList& out, Map& map, const MapScene& scene, int layer, MapDrawArea area);
void DrawMapTile(TileDrawList& out, Map& map, const MapScene& scene, int layer, int col, int row);
// Pumps and hose pieces of every layer again, over the water drawn after the tiles.
void DrawPumpsAndHoses(SDL_Renderer* renderer, const Map& map, const MapScene& scene, MapDrawArea area);
// The first solid row of each visible column (and one more column to the right).
void ComputeVisibleSurfaceRows(Map& map, const MapScene& scene, MapDrawArea area);

// Grey shade of a tile by its depth below its column's surface: 255 at and above it, 7 less a row,
// 213 from six rows down. 255 while the surface rows do not cover the map.
uint8_t TileDepthShade(const Map& map, int col, int row);
// The tile's weathering record advanced to the map's time: grass grows in 12 hours and fades in 6,
// the rim grows in 24 and fades in 12. A new record starts full or empty.
TileWeathering& MapWeatheringAt(Map& map, int col, int row, bool grassGrows, bool rimGrows);
// Adds a copy of the picture with a colour modulation and an alpha 0..1; nothing without a texture or
// for alpha <= 0. A null source is the whole picture.
void DrawTinted(TileDrawList& out, const TileSprite& picture, const SDL_Rect* source, const SDL_Rect& destination,
                double alpha, MapColour colour);
// The same with a grey modulation.
void DrawTinted(TileDrawList& out, const TileSprite& picture, const SDL_Rect* source, const SDL_Rect& destination,
                double alpha, uint8_t shade);

// The season's grass tint at a year fraction y: with f = y - floor(y) and the vegetation activity
// d = clamp(0.9 cos(2 pi (f - 0.375)) + 0.35, 0, 1), each channel is lround(v + (255 - v) d) for the
// dry tan v = (215, 185, 120): tan while the vegetation rests in winter, white in full growth.
MapColour SeasonTint(double yearFraction);
