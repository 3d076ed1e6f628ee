// A plant picture rendered in two passes on the plant images thread: a coarse preview, then the rest.
#include <algorithm>

#include "ecology/plants/PlantScene.h"

// The shape's bounding box sets the picture's place and size. A tile is 10 * cellSize samples wide
// and 2 * cellSize high, and column 4, row 11 is the base tile.
void PlantImage::renderPreview(const PlantAppearance& appearance, int cellSize) {
  PlantAppearance still = appearance;
  still.swayAmplitude = 0.0f;  // sway is applied when the picture is drawn
  constexpr int C = PlantAppearance::GridColumns, R = PlantAppearance::GridRows;
  int c0 = C, c1 = -1, r0 = R, r1 = -1;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      if (still.grid[r * C + c] == 0) continue;
      c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
    }
  }
  if (c1 < 0) {
    // An empty shape still gets a transparent tile, because itemImage takes empty pixels for a
    // missing picture.
    x0 = y0 = 0, width = 10 * cellSize, height = 2 * cellSize;
  } else {
    // With cellSize 8, columns 3 to 5 and rows 9 to 11 give x0 -80, y0 -32, width 240 and height
    // 48.
    x0 = 10 * cellSize * (c0 - 4), y0 = 2 * cellSize * (r0 - 11);
    width = 10 * cellSize * (c1 - c0 + 1), height = 2 * cellSize * (r1 - r0 + 1);
  }
  pixels.assign(size_t(width) * size_t(height), 0u);
  if (width <= 4) return;
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* row = pixels.data() + size_t(i) * size_t(width);
    for (int32_t j = 0; 5 * j + 4 < width; ++j) {
      const uint32_t colour = still.pixel(x0 + 5 * j + 2, y0 + i, cellSize, 2, 5);
      std::fill_n(row + 5 * j, 5, colour);
    }
  }
}

// Needs renderPreview first with the same appearance and cell size: it reuses that picture's box
// and its middle samples.
void PlantImage::renderFull(const PlantAppearance& appearance, int cellSize) {
  PlantAppearance still = appearance;
  still.swayAmplitude = 0.0f;
  const int32_t groups = width / 5;
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* row = pixels.data() + size_t(i) * size_t(width);
    // Middle samples are not rewritten below, so this test keeps reading the preview's result.
    auto middle = [row, groups](int32_t j) { return j >= 0 && j < groups && row[5 * j + 2] != 0; };
    bool left = false, here = middle(0);
    for (int32_t j = 0; j < groups; ++j) {
      const bool right = middle(j + 1);
      const bool work = left || here || right;
      for (int d : {0, 1, 3, 4}) row[5 * j + d] = work ? still.pixel(x0 + 5 * j + d, y0 + i, cellSize, 2, 5) : 0u;
      left = here, here = right;
    }
  }
}
