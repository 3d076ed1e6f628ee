// The dirt section of the water-state blob: writer of version 24, reader of versions 18 to 24.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "world/state/BlobStream.h"
#include "world/dirt/DirtRecords.h"

namespace tn {

inline constexpr int kDirtSectionFirstVersion = 18;
inline constexpr int kDirtSectionVersion = 24;

using DirtValues = std::array<double, DirtLayerCount>;

// What the section holds, in its own terms; the simulation gathers it before writing and applies it after
// a successful read.
struct DirtSectionContent {
  DirtAccounts accounts{};
  std::vector<std::pair<int32_t, std::unique_ptr<DirtChunk>>> chunks;  // key and record, in list order
  std::vector<DirtValues> dropDirt;                                     // falling drops that are no splash
  std::vector<DirtValues> parcelDirt;                                   // hose parcels, hose-map order
  std::vector<std::pair<int32_t, double>> oxygen;                       // chunk key, level
  std::vector<std::pair<int32_t, double>> soilNutrient;                 // tile index, nutrient (not 0)
};

// What the reader checks the section against.
struct DirtSectionLimits {
  int32_t chunkCount = 0;   // chunks of the grid
  int32_t dropCount = 0;    // falling drops read by the drop section
  int32_t parcelCount = 0;  // hose parcels read by the hose section
  int32_t tileCount = 0;    // map tiles
};

// Appends the version-24 section. Oxygen entries and soil tiles are written in the given order (the caller
// sorts); a value the reader would refuse is written as 0 (an oxygen level: the nearest one), counted.
// Books that do not add up to the dirt written are written closed, and the gap logged.
void WriteDirtSection(BlobWriter& out, const DirtAccounts& accounts, const std::vector<int32_t>& chunkKeys,
                      const std::vector<const DirtChunk*>& chunkRecords, const std::vector<DirtValues>& dropDirt,
                      const std::vector<DirtValues>& parcelDirt,
                      const std::vector<std::pair<int32_t, double>>& oxygen,
                      const std::vector<std::pair<int32_t, double>>& soilNutrient);

// Reads the section of a blob of the given version. Returns false at
// the first failed read or value out of range: a count below 0 or beyond its limit or the bytes left, a
// chunk key outside the grid or named twice, a drop or parcel count unlike the limits, a tile or oxygen key
// outside its range, an amount of dirt (in a cell, settled, in a drop, a parcel or the earth) that is
// negative, not a number or beyond what a store holds, an oxygen level outside 0..2, an account that is
// not finite. What was read until then stays in content.
bool ReadDirtSection(BlobReader& in, int version, const DirtSectionLimits& limits, DirtSectionContent& content);

}  // namespace tn
