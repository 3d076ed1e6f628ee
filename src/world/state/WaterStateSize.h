// The most bytes a water-state blob holds for a grid, so a map file can be judged by its size alone.
#pragma once

#include <cstdint>

namespace tn {

// Bytes a blob gives each cell when every list is at its fullest: the cell's mass and flux (8), its
// dirt in four layers and its settled mud (20), its temperature (4), a snow pile and an ice cell (12
// each); and, for the lists no key bounds, one record per cell, far more than any weather or pump
// keeps: a falling drop with its dirt (41 + 32), a cloud (49), a hose parcel with its dirt (16 + 32).
inline constexpr uint64_t kStateBytesPerCell = 8 + 20 + 4 + 2 * 12 + (41 + 32) + 49 + (16 + 32);
// Per 16 x 16-cell chunk: the headers of its water, dirt and temperature records, its oxygen level
// and its fish grazing.
inline constexpr uint64_t kStateBytesPerChunk = 8 + 4 + 4 + 12 + 12;
// Per 8 x 8-cell tile: soil moisture, earth nutrient, meadow and mouse grazing, a pump's hose entry
// (12 each) and a column of cloud cover (8).
inline constexpr uint64_t kStateBytesPerTile = 5 * 12 + 8;
// The header, the books and the populations at their limits (plants, seeds, fungi, animals), which
// take well below a megabyte.
inline constexpr uint64_t kStateFixedBytes = uint64_t(4) << 20;

inline constexpr uint64_t LargestWaterStateBytes(uint64_t cellsWide, uint64_t cellsHigh) {
  const uint64_t chunks = ((cellsWide + 15) / 16) * ((cellsHigh + 15) / 16);
  const uint64_t tiles = ((cellsWide + 7) / 8) * ((cellsHigh + 7) / 8);
  return kStateFixedBytes + cellsWide * cellsHigh * kStateBytesPerCell + chunks * kStateBytesPerChunk +
         tiles * kStateBytesPerTile;
}

}  // namespace tn
