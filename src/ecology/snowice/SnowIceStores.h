// The snow and ice passes' way to SnowIceState's private stores; only the files of this folder include it.
#pragma once

#include <cstdint>
#include <vector>

#include "ecology/snowice/SnowIceState.h"

struct SnowIceStores {
  static SnowCover& snow(SnowIceState& s) { return s.snowCover; }
  static IceCover& ice(SnowIceState& s) { return s.iceCover; }
  static std::vector<int32_t>& falling(SnowIceState& s) { return s.fallingScratch; }
  static std::vector<SnowMove>& moves(SnowIceState& s) { return s.snowMoves; }
  static std::vector<SnowPileView>& viewScratch(SnowIceState& s) { return s.snowViewScratch; }
  static VersionedList<SnowPileView>& view(SnowIceState& s) { return s.snowView; }
};
