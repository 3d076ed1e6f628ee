// Making pictures from files, surfaces and surface rectangles.
#include "ui/paint/ImageTexture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace {
// Wraps SDL textures in picture records and manages what they own. PictureOf builds each record
// returned here, so one without a texture also has zero size. TextureFromRect copies a part into a
// surface of its own and hands it to TextureFromSurface, which frees it. The caller owns the
// texture until ReleaseImage.
ImageTexture PictureOf(SDL_Texture* texture, int width, int height) {
  ImageTexture picture;
  picture.angle = 0;
  picture.destination = {0, 0, width, height};
  picture.source = {0, 0, width, height};
  picture.centre = {0, 0};
  picture.flip = SDL_FLIP_NONE;
  picture.texture = texture;
  return picture;
}
}  // namespace

ImageTexture LoadImageTexture(SDL_Renderer* renderer, SDL_RWops* stream) {
  if (!renderer || !stream) {
    // The stream is closed on this path too, so the caller gives it up whatever the result.
    if (stream) SDL_RWclose(stream);
    return PictureOf(nullptr, 0, 0);
  }
  SDL_Texture* texture = IMG_LoadTexture_RW(renderer, stream, 1);
  int width = 0, height = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  return PictureOf(texture, width, height);
}

ImageTexture TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool keep) {
  if (!surface) return PictureOf(nullptr, 0, 0);
  SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ImageTexture picture = PictureOf(texture, texture ? surface->w : 0, texture ? surface->h : 0);
  // Runs even when no texture was made, so without keep the caller must not touch the surface
  // again.
  if (!keep) SDL_FreeSurface(surface);
  return picture;
}

ImageTexture TextureFromRect(SDL_Renderer* renderer, SDL_Surface* surface, int x, int y, int w, int h) {
  if (!surface || w <= 0 || h <= 0) return PictureOf(nullptr, 0, 0);
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, w, h, surface->format->BitsPerPixel, surface->format->format);
  if (!part) return PictureOf(nullptr, 0, 0);
  SDL_BlendMode blend;
  // The source's blend mode is put back after the copy, because the surface still belongs to the
  // caller.
  SDL_GetSurfaceBlendMode(surface, &blend);
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);  // copy alpha unchanged
  SDL_Rect from{x, y, w, h};
  SDL_BlitSurface(surface, &from, part, nullptr);
  SDL_SetSurfaceBlendMode(surface, blend);
  return TextureFromSurface(renderer, part, false);
}

void ReleaseImage(ImageTexture& picture) {
  if (picture.texture) SDL_DestroyTexture(picture.texture);
  picture = PictureOf(nullptr, 0, 0);
}
