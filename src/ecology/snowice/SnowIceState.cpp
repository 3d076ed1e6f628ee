// Snow and ice state: resets, totals and the (key, water) pieces of the water-state blob.
#include "ecology/snowice/SnowIceState.h"

#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

void SnowIceState::resetSnow() {
  snowCover.piles.clear();
  snowCover.meltRequests.clear();
  snowCover.changed = 1;
}

void SnowIceState::resetIce(const std::function<void(int32_t key)>& thaw) {
  for (const auto& entry : iceCover.ice) thaw(entry.first);
  iceCover.ice.clear();
  iceCover.freezeRequests.clear();
  iceCover.meltRequests.clear();
  iceCover.riseRequests.clear();
  iceCover.deepSinkRequests.clear();
  iceCover.shallowSinkRequests.clear();
}

void SnowIceState::settleFlake(int32_t key, double water) {
  snowCover.piles[key] += water;
  snowCover.changed = 1;
}

void SnowIceState::addWater(WaterStatistics& stats) const {
  for (const auto& pile : snowCover.piles) stats.snowWater += pile.second;
  for (const auto& ice : iceCover.ice) stats.iceWater += ice.second;
}

void SnowIceState::saveSnow(BlobWriter& out) const { tn::WritePairs<int32_t>(snowCover.piles, out); }

bool SnowIceState::loadSnow(BlobReader& in, int64_t cells) {
  return tn::ReadPairs(in, cells, tn::PairValue::Amount,
                       [&](int32_t cell, double water) { snowCover.piles[cell] = water; });
}

void SnowIceState::saveIce(BlobWriter& out) const { tn::WritePairs<int32_t>(iceCover.ice, out); }

bool SnowIceState::loadIce(BlobReader& in, int64_t cells, const std::function<void(int32_t key)>& freeze) {
  return tn::ReadPairs(in, cells, tn::PairValue::Amount, [&](int32_t cell, double water) {
    iceCover.ice[cell] = water;
    freeze(cell);
  });
}
