// Scanning the tile atlas for marker frames and reading each frame's cell shape, without a window.
#include "world/map/TileAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include "util/RegularFileStream.h"
#include "world/map/Map.h"

namespace {
// Finds the marker-framed pictures of an atlas and reduces each to a 64-bit mask of solid cells.
// ScanTileAtlasSurface looks for frame corners and lets FindFrameEdges measure each one, and
// TileCellShape then samples the pixels inside. InstallTileAtlasShapes runs the whole chain and
// hands the masks to the map in frame order, so a mask's position is its tile kind. Pixels are
// read directly from memory, which is why both readers insist on 3 bytes a pixel and hold a
// SurfaceLock meanwhile.
constexpr uint8_t kBackgroundBytes[3] = {147, 187, 236};
constexpr uint64_t kAllCells = ~uint64_t(0);

bool isMarker(const uint8_t* pixels, int x, int y, int pitch) { return AtlasPixel(pixels, x, y, pitch) == AtlasMarker; }

bool differsFromBackground(const uint8_t* pixels, int x, int y, int pitch) {
  const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * 3;
  return p[0] != kBackgroundBytes[0] || p[1] != kBackgroundBytes[1] || p[2] != kBackgroundBytes[2];
}

// Holds the surface lock for one scope, so every early return releases it. Callers must check
// `locked` before touching pixels, and only a lock that succeeded is undone.
struct SurfaceLock {
  explicit SurfaceLock(SDL_Surface* surface) : surface(surface) { locked = SDL_LockSurface(surface) == 0; }
  ~SurfaceLock() {
    if (locked) SDL_UnlockSurface(surface);
  }
  SDL_Surface* surface;
  bool locked;
};

// The atlas as a surface; null when it is no regular file or no picture.
SDL_Surface* LoadAtlasPicture(const std::string& path) {
  SDL_RWops* stream = RegularFileStream(path.c_str());
  // The 1 makes SDL_image close the stream itself, on failure too, so it must not be closed here.
  return stream ? IMG_Load_RW(stream, 1) : nullptr;
}
}  // namespace

uint32_t AtlasPixel(const uint8_t* pixels, int x, int y, int pitch) {
  // Rows lie `pitch` bytes apart, which can exceed width x 3 because of padding.
  const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * 3;
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

bool FindFrameEdges(const uint8_t* pixels, int width, int height, int x, int y, int pitch, int& right, int& bottom) {
  right = -1;
  bottom = -1;
  // The scan includes the starting pixel, so a start on a marker would give an edge at x itself;
  // the corner test rules that out by requiring an unmarked inner pixel.
  for (int scan = x; scan < width; ++scan)
    if (isMarker(pixels, scan, y, pitch)) {
      right = scan;
      break;
    }
  for (int scan = y; scan < height; ++scan)
    if (isMarker(pixels, x, scan, pitch)) {
      bottom = scan;
      break;
    }
  return right >= 0 && bottom >= 0;
}

int ScanTileAtlasSurface(SDL_Surface* picture, std::vector<TileFrame>& frames) {
  if (!picture || picture->format->BytesPerPixel != 3) return -1;
  SurfaceLock lock(picture);
  if (!lock.locked) return -1;
  const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
  const int width = picture->w, height = picture->h, pitch = picture->pitch;
  int count = 0;
  for (int y = 0; y + 1 < height; ++y) {
    for (int x = 0; x + 1 < width; ++x) {
      // A top-left corner is a marker with markers to its right and below but none diagonally
      // inside. The loops stop one pixel short of the border so that these neighbours exist.
      bool corner = isMarker(pixels, x, y, pitch) && isMarker(pixels, x + 1, y, pitch) &&
                    isMarker(pixels, x, y + 1, pitch) && !isMarker(pixels, x + 1, y + 1, pitch);
      if (!corner) continue;
      int right = 0, bottom = 0;
      if (FindFrameEdges(pixels, width, height, x + 1, y + 1, pitch, right, bottom)) {
        // The edges are marker pixels and lie outside the frame: a corner at (0, 0) with edges at
        // 17 gives x = y = 1 and a size of 16 x 16. The index counts from 0 on each call, even if
        // `frames` already held entries.
        frames.push_back(TileFrame{count, x + 1, y + 1, right - (x + 1), bottom - (y + 1)});
        ++count;
      }
    }
  }
  return count;
}

int ScanTileAtlas(const std::string& path, std::vector<TileFrame>& frames) {
  SDL_Surface* picture = LoadAtlasPicture(path);
  if (!picture) return -1;
  int count = ScanTileAtlasSurface(picture, frames);
  SDL_FreeSurface(picture);
  return count;
}

uint64_t TileCellShape(SDL_Surface* picture, const TileFrame& frame) {
  // The colour key serves only as a precondition; the comparison below uses the fixed background
  // bytes.
  if (!picture || picture->format->BytesPerPixel != 3 || !SDL_HasColorKey(picture)) return kAllCells;
  SurfaceLock lock(picture);
  if (!lock.locked) return kAllCells;
  const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
  uint64_t shape = 0;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      int solid = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // Eight cells of two pixels cover the frame's top-left 16 x 16 pixels. In a smaller
          // frame the pixels beyond its edge are skipped and so count as background.
          int px = 2 * c + dx, py = 2 * r + dy;
          if (px >= frame.width || py >= frame.height) continue;
          int ax = frame.x + px, ay = frame.y + py;
          if (ax < 0 || ay < 0 || ax >= picture->w || ay >= picture->h) continue;
          if (differsFromBackground(pixels, ax, ay, picture->pitch)) ++solid;
        }
      // Row 1, column 2 sets bit 10, for example.
      if (solid >= 2) shape |= uint64_t(1) << (r * 8 + c);
    }
  }
  return shape;
}

int InstallTileAtlasShapes(Map& map, const std::string& path) {
  SDL_Surface* picture = LoadAtlasPicture(path);
  if (!picture) return -1;
  std::vector<TileFrame> frames;
  int count = ScanTileAtlasSurface(picture, frames);
  if (count > 0) {
    // Must precede the shape loop: without a colour key TileCellShape reports every frame as fully
    // solid.
    SDL_SetColorKey(picture, SDL_TRUE, SDL_MapRGB(picture->format, 147, 187, 236));
    std::vector<uint64_t> shapes;
    shapes.reserve(frames.size());
    for (const TileFrame& frame : frames) shapes.push_back(TileCellShape(picture, frame));
    // The new masks go in before the rebuild, so that the cell layers are made with them.
    map.setKindMasks(std::move(shapes));
    map.rebuildCellMasks();
  }
  SDL_FreeSurface(picture);
  return count;
}
