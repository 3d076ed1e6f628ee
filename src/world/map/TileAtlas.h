// The tile atlas: finding the framed tile pictures in data/tiles.png and the cell shape of each tile kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
class Map;

constexpr const char* TileAtlasPath = "data/tiles.png";
// Colours of the atlas as 24-bit values (R << 16 | G << 8 | B).
constexpr uint32_t AtlasBackground = (147u << 16) | (187u << 8) | 236u;
constexpr uint32_t AtlasMarker = (50u << 16) | (97u << 8) | 168u;

// The inner rectangle of one marker outline; frame number `index` is that TileKind.
struct TileFrame {
  int32_t index;
  int32_t x;  // top-left inner pixel
  int32_t y;
  int32_t width;
  int32_t height;
};

// The 24-bit value of a pixel of a 3-bytes-a-pixel picture (byte 0 << 16 | byte 1 << 8 | byte 2).
uint32_t AtlasPixel(const uint8_t* pixels, int x, int y, int pitch);
// From (x, y): the first marker pixel on row y at or right of x, and the first in column x at or below y.
bool FindFrameEdges(const uint8_t* pixels, int width, int height, int x, int y, int pitch, int& right, int& bottom);
// Appends the frames found in an already loaded picture; -1 when it is not 3 bytes a pixel.
int ScanTileAtlasSurface(SDL_Surface* picture, std::vector<TileFrame>& frames);
// Loads the picture at path and appends its frames in reading order; -1 when it cannot be loaded or
// is not 3 bytes a pixel.
int ScanTileAtlas(const std::string& path, std::vector<TileFrame>& frames);

// Cell shape of one frame (bit row x 8 + column): a cell is solid when at least 2 of its 2 x 2 pixels
// inside the frame differ from the background. All 64 bits when the picture has no colour key or is
// not 3 bytes a pixel.
uint64_t TileCellShape(SDL_Surface* picture, const TileFrame& frame);

// Loads the atlas, installs the shapes of its frames in the map and rebuilds its cell layers.
// Returns the number of frames (0 or less: nothing installed). Needs no window.
int InstallTileAtlasShapes(Map& map, const std::string& path = TileAtlasPath);
