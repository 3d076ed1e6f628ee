// Pictures: a texture with its size, source rectangle, rotation and flip (the map scene's TileSprite record).
#pragma once

#include "ui/paint/MapScene.h"

struct SDL_Renderer;
struct SDL_RWops;
struct SDL_Surface;

// The same record the map scene stores for its tile pictures; a picture without a texture is "none".
using ImageTexture = TileSprite;

// Loads a picture from a stream (closed afterwards); no texture when it cannot be loaded.
ImageTexture LoadImageTexture(SDL_Renderer* renderer, SDL_RWops* stream);
// The whole surface as a picture with alpha blending on; the surface is freed unless keep is set.
ImageTexture TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool keep);
// A rectangle of the surface copied unchanged (alpha included) into a picture of its own.
ImageTexture TextureFromRect(SDL_Renderer* renderer, SDL_Surface* surface, int x, int y, int w, int h);
// Destroys the texture; the record becomes "none".
void ReleaseImage(ImageTexture& picture);
