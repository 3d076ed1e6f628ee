// Turns the painted ground surfaces into pictures.
#include "ui/paint/GroundPictures.h"

#include "ui/paint/GroundPainter.h"

// Pairs each of these surface painters with TextureFromSurface: the picture is first painted in
// memory and then handed on with the renderer, and no surface is kept here. Grass and moss work on
// a copy of the earth, so one earth surface can serve many variants.
ImageTexture PaintGrassTop(SDL_Renderer* renderer, SDL_Surface* earth, int variant, int edges) {
  return TextureFromSurface(renderer, PaintGrassTopSurface(earth, variant, edges), false);
}

ImageTexture PaintMossLine(SDL_Renderer* renderer, SDL_Surface* earth, int variant) {
  return TextureFromSurface(renderer, PaintMossLineSurface(earth, variant), false);
}

// Takes no height, as its painter makes a strip of 4 rows.
ImageTexture PaintUnderside(SDL_Renderer* renderer, int width, int variant) {
  return TextureFromSurface(renderer, PaintUndersideSurface(width, variant), false);
}

ImageTexture PaintGrassTufts(SDL_Renderer* renderer, int width, int variant) {
  return TextureFromSurface(renderer, PaintGrassTuftsSurface(width, variant), false);
}

ImageTexture PaintStone(SDL_Renderer* renderer, int width, int height, int variant, int finish) {
  return TextureFromSurface(renderer, PaintStoneSurface(width, height, variant, finish), false);
}

ImageTexture PaintIce(SDL_Renderer* renderer, int width, int height, int variant, int snow) {
  return TextureFromSurface(renderer, PaintIceSurface(width, height, variant, snow), false);
}
