// The tile set: atlas pictures and shapes in the map and its scene, the procedural ground pictures of 8 variants.
#pragma once

#include <vector>

#include "world/map/TileAtlas.h"

class Map;
struct SDL_Renderer;
struct SDL_Surface;
struct MapScene;

// Paints the ground pictures of every variant into the scene's picture slots; a variant whose earth
// cannot be painted stays empty. For variant 0 it also gives the atlas pictures of earth, stone and
// ice block the painted look (grass on both sides, lit stone, lit ice).
void InstallGroundPictures(SDL_Renderer* renderer, MapScene& scene);
// Destroys every tile and ground picture texture the scene holds and empties the slots.
void ReleaseTilePictures(MapScene& scene);
// An ARGB copy of the atlas: background pixels fully transparent, every other pixel opaque.
SDL_Surface* TransparentAtlasCopy(SDL_Surface* atlas);
// Loads the atlas file: its frames into tileSizes (one per tile kind), their cell shapes into the map
// and their pictures, with the painted ground pictures, into the scene; 1 when installed, 0 otherwise.
int LoadTileSet(SDL_Renderer* renderer, Map& map, MapScene& scene, std::vector<TileFrame>& tileSizes);
