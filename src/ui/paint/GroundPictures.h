// The procedural ground pictures as textures: each painter's surface made into a picture and freed.
#pragma once

#include "ui/paint/ImageTexture.h"

struct SDL_Renderer;
struct SDL_Surface;

// A picture without a texture when its surface cannot be made.
ImageTexture PaintGrassTop(SDL_Renderer* renderer, SDL_Surface* earth, int variant, int edges);
ImageTexture PaintMossLine(SDL_Renderer* renderer, SDL_Surface* earth, int variant);
ImageTexture PaintUnderside(SDL_Renderer* renderer, int width, int variant);
ImageTexture PaintGrassTufts(SDL_Renderer* renderer, int width, int variant);
ImageTexture PaintStone(SDL_Renderer* renderer, int width, int height, int variant, int finish);
ImageTexture PaintIce(SDL_Renderer* renderer, int width, int height, int variant, int snow);
