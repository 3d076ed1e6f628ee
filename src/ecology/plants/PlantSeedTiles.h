// Seed tiles of the map: the genome their plant takes (the user's species variant, searched among the
// tile's hash candidates and cached) and keeping the seed-tile plants in line with the map.
#pragma once

#include <cstdint>
#include <unordered_map>


namespace tn {

// Map kinds of seed tiles.
inline constexpr uint16_t kSeedTileAny = 28;
inline constexpr uint16_t kSeedTileFirstGroup = 2;  // 2 broadleaf, 3 conifer, 4 bush, 5 flowers

// The group a seed tile of that kind asks for, or -1 for a seed of any kind.
inline int SeedTileGroup(uint16_t kind) {
  return kind >= kSeedTileFirstGroup && kind <= kSeedTileFirstGroup + 3 ? int(kind - kSeedTileFirstGroup) : -1;
}

// The genome of the plant a seed tile at (column, row) of that kind grows, for the user's variant
// (0 or less: none). Kind 28 gives 0: the position hash chooses.
uint32_t SeedTileGenome(int32_t column, int32_t row, uint16_t kind, int32_t variant);

// SeedTileGenome with its result kept: the search runs once per tile, kind and variant.
class SeedTileGenomeCache {
 public:
  uint32_t genome(int32_t column, int32_t row, uint16_t kind, int32_t variant);
  void clear() { cache_.clear(); }

 private:
  std::unordered_map<uint64_t, uint32_t> cache_;
};

}  // namespace tn
