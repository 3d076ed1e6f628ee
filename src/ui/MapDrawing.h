// The Map's tiles drawn into the world texture: procedural ground with depth shade and weathering, sprites.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

#include "world/map/Map.h"

struct SDL_Renderer;

// The drawing area of the world texture: the world pixels one frame shows from the map's origin.
struct MapDrawArea {
  int32_t width = 0;
  int32_t height = 0;
};

// Every layer 0..3 in order; nothing without a tile set.
void DrawMapLayers(SDL_Renderer* renderer, Map& map, MapDrawArea area);
// One layer only (the one-layer view); nothing for a layer other than 0..3.
void DrawMapLayer(SDL_Renderer* renderer, Map& map, int layer, MapDrawArea area);
// The visible tiles of one layer, rows outer, columns inner.
void DrawMapLayerTiles(SDL_Renderer* renderer, Map& map, int layer, MapDrawArea area);
void DrawMapTile(SDL_Renderer* renderer, Map& map, int layer, int col, int row);
// Pumps and hose pieces of every layer again, over the water drawn after the tiles.
void DrawPumpsAndHoses(SDL_Renderer* renderer, const Map& map, MapDrawArea area);
// The first solid row of each visible column (and one more column to the right).
void ComputeVisibleSurfaceRows(Map& map, MapDrawArea area);

// Grey shade of a tile by its depth below its column's surface: 255 at and above it, 7 less a row,
// 213 from six rows down. 255 while the surface rows do not cover the map.
uint8_t TileDepthShade(const Map& map, int col, int row);
// The tile's weathering record advanced to the map's time: grass grows in 12 hours and fades in 6,
// the rim grows in 24 and fades in 12. A new record starts full or empty.
TileWeathering& MapWeatheringAt(Map& map, int col, int row, bool grassGrows, bool rimGrows);
// Copies the picture with a grey colour modulation and an alpha 0..1; nothing without a texture or
// for alpha <= 0. A null source is the whole picture.
void DrawTinted(SDL_Renderer* renderer, const TileSprite& picture, const SDL_Rect* source, const SDL_Rect& destination,
                double alpha, uint8_t shade);
