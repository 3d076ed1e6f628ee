// The fungus scene the renderer paints from: one draw item per visible fungus, the spore points, and
// their entries sorted by tile key; the pictures of a fungus at cell and at quarter-cell resolution.
#pragma once

#include <cstdint>
#include <vector>

struct FungusDrawItem {
  int32_t x = 0;  // the cell of the fungus's foot
  int32_t y = 0;
  int32_t kind = 0;  // FungusKind
  int32_t dir = 0;   // tree fungus: -1 left of the wood, +1 right; 0 otherwise
  float size = 0.0f;     // 0..1
  float ageFade = 0.0f;  // 0..1, how far it has wilted
  uint32_t seed = 0;
};

struct FungusScenePoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct FungusSceneEntry {
  uint64_t key = 0;  // FungusTileKey of the tile
  int32_t value = 0;  // item index, or the complement of a spore point index

  bool operator<(const FungusSceneEntry& o) const { return key != o.key ? key < o.key : value < o.value; }
};

struct FungusScene {
  static constexpr uint32_t SporeColour = 0xf4ecd2a0u;  // a pale, translucent dot

  std::vector<FungusDrawItem> items;
  std::vector<FungusScenePoint> sporePoints;
  std::vector<FungusSceneEntry> entries;
  int32_t cellSize = 8;

  // One sample per cell; 0 where the fungus paints nothing.
  static uint32_t itemPixel(const FungusDrawItem& item, int32_t col, int32_t row);
  // One sample at (hx, hy) with r samples per cell each way; 0 where the fungus paints nothing.
  static uint32_t finePixel(const FungusDrawItem& item, int32_t hx, int32_t hy, int32_t r);
};

namespace tn {

// Puts the fungus quarters in front of what the plants painted into out (count of them non-zero) and
// returns the new count; painted is quartersAtCell's answer.
inline int FungusInFront(const uint32_t fungus[4], int painted, uint32_t out[4], int count) {
  if (painted <= 0) return count;
  for (int i = 0; i < 4; ++i) {
    if (fungus[i] == 0) continue;
    if (out[i] == 0) ++count;
    out[i] = fungus[i];
  }
  return count;
}

}  // namespace tn
