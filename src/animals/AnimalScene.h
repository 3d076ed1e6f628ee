// The snapshot of the animals that the renderer draws: dens and their lookup buckets.
#pragma once

#include <cstdint>
#include <vector>

struct AnimalScene {
  struct Den {
    int32_t x = 0;  // home cell
    int32_t y = 0;
    int32_t kind = 0;
    int32_t variant = 0;
  };
  struct Bucket {
    uint64_t key = 0;  // (bucket row << 32) | bucket column
    int32_t value = 0;  // -(den index + 1)
  };
  std::vector<Den> dens;
  std::vector<Bucket> buckets;  // ascending by key, then value
  int32_t bucketSize = 8;
};

// Packed colour (red in the top byte, alpha 255) of the home picture of an animal whose home cell is
// (x, y), at cell (col, row); 0 where the picture has no pixel.
uint32_t AnimalDenPixel(int x, int y, int kind, int col, int row);
