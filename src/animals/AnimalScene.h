// The snapshot of the animals that the renderer draws: one draw record per visible animal, the dens and
// their lookup buckets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AnimalScene {
  struct Draw {
    int32_t x = 0;    // floor(2 x): the picture's horizontal centre in half-cells
    int32_t row = 0;  // half-cell row of the picture's bottom line
    uint8_t kind = 0;
    uint8_t variant = 0;
    uint8_t frame = 0;
    uint8_t flags = 0;  // AnimalDrawFlag bits
  };
  struct Den {
    int32_t x = 0;  // home cell
    int32_t y = 0;
    int32_t kind = 0;
    int32_t variant = 0;
    // Cells of the picture's span (dx -3..+6, dy -2..+2, bit (dy + 2) x 10 + dx + 3) that held half a cell
    // of water or more when the scene was built: the renderer tints them without reading the live grid.
    uint64_t wetCells = 0;
  };
  struct Bucket {
    uint64_t key = 0;  // (bucket row << 32) | bucket column
    int32_t value = 0;  // -(den index + 1)
  };
  std::vector<Draw> draws;
  std::vector<Den> dens;
  std::vector<Bucket> buckets;  // ascending by key, then value
  int32_t bucketSize = 8;

  // The half-open range of buckets with that key (one binary search).
  std::pair<size_t, size_t> bucketRange(uint64_t key) const;
};

// Bits of a draw record's flags.
enum AnimalDrawFlag : uint8_t {
  AnimalDrawFacingLeft = 1,
  AnimalDrawFemale = 2,
  AnimalDrawYoung = 4,
  AnimalDrawSpawnReady = 8,
  AnimalDrawSwimming = 16,
};

// The bucket key of a cell for that bucket size (floor division, also for negative cells).
uint64_t AnimalBucketKey(int cellX, int cellY, int bucketSize);

// The bit of cell (col, row) in Den::wetCells, or -1 outside the span of the den at home cell (x, y).
int DenSpanBit(int x, int y, int col, int row);

// Packed colour (red in the top byte, alpha 255) of the home picture of an animal whose home cell is
// (x, y), at cell (col, row); 0 where the picture has no pixel.
uint32_t AnimalDenPixel(int x, int y, int kind, int col, int row);
