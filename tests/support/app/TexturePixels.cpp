// Reading a texture back through a render target.
#include "app/TexturePixels.h"

#include <SDL.h>

namespace tn::test {
// Draws the texture into a temporary target texture and reads that back, since SDL reads pixels
// from the current render target.
std::vector<uint32_t> TexturePixels(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h) {
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(texture, &mode);
  // Blending would mix translucent pixels with the cleared background; without it colour and alpha
  // arrive unchanged.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  std::vector<uint32_t> pixels(std::size_t(w) * std::size_t(h));
  // Must run while target is still bound; the pitch is in bytes, 4 per pixel.
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_DestroyTexture(target);
  return pixels;
}
}  // namespace tn::test
