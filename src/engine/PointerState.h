// Where the mouse is and what the active tool last touched, in window pixels and tiles.
#pragma once

#include <SDL_rect.h>

struct PointerState {
  SDL_Point infoCell{-1, -1};
  SDL_Point hoverTilePixel{0, 0};
  SDL_Point toolTileSize{0, 0};
  SDL_Point clickTile{0, 0};
  SDL_Point hoverTile{0, 0};
  SDL_Point mousePos{0, 0};
  SDL_Point lastPaintedTile{-1, -1};
};
