// The pictures the engine loads at init: the background and the tile atlas's frames.
#pragma once

#include <vector>

#include "ui/paint/ImageTexture.h"
#include "world/map/TileAtlas.h"

struct EnginePictures {
  ImageTexture background{};
  std::vector<TileFrame> tileSizes;  // the atlas frames, one per tile kind
};
