// The genome search of seed tiles: the first of the tile's hash candidates that has the asked group and
// the user's variant.
#include "ecology/plants/PlantSeedTiles.h"

#include "ecology/plants/PlantSpecies.h"
#include "world/core/PositionHash.h"

namespace tn {
namespace {

constexpr int kVariantCandidates = 100000;
constexpr int kGroupCandidates = 1000;

int PickByFraction(uint32_t v, int n) { return int(hashFraction(v) * n) % n; }
bool IsFlowerGenome(uint32_t g) { return (g & 0xfff00000u) == 0xf1a00000u; }
uint32_t Candidate(uint32_t p, int n) { return hashMix(p * 374761393u + 382889545u + uint32_t(n) * 374761393u); }

bool MatchesVariant(uint32_t g, int group, int variant) {
  const uint32_t t = g * 374761393u;
  if (PickByFraction(hashMix(t + 2024375087u), 3) != group) return false;
  switch (group) {
    case PlantConifer:
      return PickByFraction(hashMix(t - 1981395768u), 3) + 1 == variant;
    case PlantBroadleaf:
      return PickByFraction(hashMix(t + 265426751u), 4) + 1 == variant;
    default:  // bush: red berries are variant 1
      return (hashUnit(t + 1355463506u) < 0.6) == (variant == 1);
  }
}

}  // namespace

uint32_t SeedTileGenome(int32_t column, int32_t row, uint16_t kind, int32_t variant) {
  const int group = SeedTileGroup(kind);
  if (group < 0) return 0;
  const uint32_t p = positionHash(column, row);
  if (group == PlantFlowers) {
    if (variant > 0) {
      for (int n = 0; n < kVariantCandidates; ++n) {
        const uint32_t g = (Candidate(p, n) & 0xfffffu) | 0xf1a00001u;
        if (int((g >> 4) % 6) + 1 == variant) return g;
      }
    }
    return (p & 0xfffffu) | 0xf1a00000u;
  }
  if (variant > 0) {
    for (int n = 0; n < kVariantCandidates; ++n) {
      const uint32_t c = Candidate(p, n);
      if (IsFlowerGenome(c)) continue;
      const uint32_t g = c | 1u;
      if (MatchesVariant(g, group, variant)) return g;
    }
  }
  for (int n = 0; n < kGroupCandidates; ++n) {
    const uint32_t c = Candidate(p, n);
    if (IsFlowerGenome(c)) continue;
    const uint32_t g = c | 1u;
    if (PickByFraction(hashMix(g * 374761393u + 2024375087u), 3) == group) return g;
  }
  return 0;
}

uint32_t SeedTileGenomeCache::genome(int32_t column, int32_t row, uint16_t kind, int32_t variant) {
  // Variants beyond any group's range all search in vain alike; they share one entry.
  const uint32_t v = variant <= 0 ? 0u : variant > 6 ? 7u : uint32_t(variant);
  const uint64_t key = (uint64_t(uint32_t(column)) << 32) ^ (uint64_t(uint32_t(row) & 0xffffffu) << 8) ^
                       (uint64_t(kind & 0x1fu) << 3) ^ v;
  const auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;
  if (cache_.size() >= 65536) cache_.clear();  // a bound for maps edited for a long time
  const uint32_t g = SeedTileGenome(column, row, kind, variant);
  cache_.emplace(key, g);
  return g;
}

}  // namespace tn
