// The tile set in the Map: atlas pictures and shapes, and the procedural ground pictures of 8 variants.
#pragma once

struct SDL_Renderer;
struct SDL_Surface;
class Map;

// Paints the ground pictures of every variant into the map's picture slots; a variant whose earth
// cannot be painted stays empty. For variant 0 it also gives the atlas pictures of earth, stone and
// ice block the painted look (grass on both sides, lit stone, lit ice).
void InstallGroundPictures(SDL_Renderer* renderer, Map& map);
// Destroys every tile and ground picture texture the map holds and empties the slots.
void ReleaseTilePictures(Map& map);
// An ARGB copy of the atlas: background pixels fully transparent, every other pixel opaque.
SDL_Surface* TransparentAtlasCopy(SDL_Surface* atlas);
