// Replaying the recorded picture copies of the map drawing.
#include "ui/paint/TileDrawList.h"

#include <SDL.h>

// The texture is compared by pointer, so new pixels painted into the same texture do not count as
// a difference.
bool TileDraw::operator==(const TileDraw& other) const {
  return texture == other.texture && SDL_RectEquals(&source, &other.source) &&
         SDL_RectEquals(&destination, &other.destination) && centre.x == other.centre.x &&
         centre.y == other.centre.y && angle == other.angle && flip == other.flip && tinted == other.tinted &&
         wholePicture == other.wholePicture && red == other.red && green == other.green && blue == other.blue &&
         alpha == other.alpha;
}

void ReplayTileDraw(SDL_Renderer* renderer, const TileDraw& draw) {
  if (!draw.tinted) {
    SDL_RenderCopyEx(renderer, draw.texture, &draw.source, &draw.destination, draw.angle, &draw.centre,
                     SDL_RendererFlip(draw.flip));
    return;
  }
  SDL_SetTextureColorMod(draw.texture, draw.red, draw.green, draw.blue);
  SDL_SetTextureAlphaMod(draw.texture, draw.alpha);
  SDL_RenderCopy(renderer, draw.texture, draw.wholePicture ? nullptr : &draw.source, &draw.destination);
  // Modulation belongs to the texture, not to the copy: left in place, this alpha would also fade
  // later plain copies of the same texture.
  SDL_SetTextureAlphaMod(draw.texture, 255);
}

// The order matters, since later copies are drawn over earlier ones.
void TileDrawList::replay(SDL_Renderer* renderer) const {
  for (const TileDraw& draw : draws_) ReplayTileDraw(renderer, draw);
}
