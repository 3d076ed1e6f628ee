// Snow and ice state: resets, totals and counts, cell info lines and the (key, water) pieces of the
// water-state blob.
#include "ecology/snowice/SnowIceState.h"

#include <algorithm>

#include "ecology/snowice/SnowIceInfoText.h"
#include "ecology/snowice/SnowPass.h"

#include "world/core/CellInfoLine.h"
#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"

// Keeps snow and ice as water amounts keyed by cell and does the bookkeeping around them:
// emptying, settling and taking snow, totals, info lines and blob pairs. The grid's frozen marks
// are kept elsewhere, so resetting the ice reports each key through thaw and loading it reports
// each through freeze. resetSnow, settleFlake and takeWaterFromPile raise snowCover.changed, which
// SnowTickPass reads to publish a new pile list and then lowers.
void SnowIceState::resetSnow() {
  snowCover.piles.clear();
  snowCover.meltRequests.clear();
  snowCover.changed = 1;
}

void SnowIceState::resetIce(const std::function<void(int32_t key)>& thaw) {
  // The callback must not add or remove ice entries, because this loop is still walking the list.
  for (const auto& entry : iceCover.ice) thaw(entry.first);
  iceCover.ice.clear();
  iceCover.freezeRequests.clear();
  iceCover.meltRequests.clear();
  iceCover.riseRequests.clear();
  iceCover.deepSinkRequests.clear();
  iceCover.shallowSinkRequests.clear();
}

void SnowIceState::drain(double& water, const std::function<void(int32_t key)>& thaw) {
  // The sums come before the resets, which empty both lists; piles of 0.5 and ice of 0.3 raise
  // water by 0.8.
  for (const auto& pile : snowCover.piles) water += pile.second;
  for (const auto& ice : iceCover.ice) water += ice.second;
  resetIce(thaw);
  resetSnow();
}

void SnowIceState::clearIceRequests() {
  iceCover.freezeRequests.clear();
  iceCover.meltRequests.clear();
  iceCover.riseRequests.clear();
  iceCover.deepSinkRequests.clear();
  iceCover.shallowSinkRequests.clear();
}

void SnowIceState::indexSnowColumns(int width, int height) { tn::IndexSnowColumns(snowCover, width, height); }

void SnowIceState::settleFlake(int32_t key, double water) {
  snowCover.piles[key] += water;
  snowCover.changed = 1;
}

SnowIceState::PileTake SnowIceState::takeWaterFromPile(int32_t key, double amount) {
  PileTake take;
  const auto pile = snowCover.piles.find(key);
  if (pile == snowCover.piles.end() || amount <= 0.0) return take;
  const double old = pile->second;
  pile->second = old - std::min(old, amount);
  // Measured from the stored values, so rounding cannot part it from the pile's loss. A pile of
  // 0.3 asked for 0.5 gives 0.3 and is emptied.
  take.taken = old - pile->second;
  if (pile->second <= 1e-9) {
    take.emptied = true;
    // Read before the erase, which invalidates the iterator.
    take.trace = pile->second;
    snowCover.piles.erase(pile);
  }
  snowCover.changed = 1;
  return take;
}

void SnowIceState::addWater(WaterStatistics& stats) const {
  for (const auto& pile : snowCover.piles) stats.snowWater += pile.second;
  for (const auto& ice : iceCover.ice) stats.iceWater += ice.second;
}

void SnowIceState::addCounts(WaterStatistics& stats) const {
  // The counts overwrite the fields, whereas addWater adds to what the statistics already hold.
  stats.snowCells = int32_t(snowCover.piles.size());
  stats.iceCells = int32_t(iceCover.ice.size());
}

bool SnowIceState::appendIceInfo(int x, int y, int gridWidth, std::string& out) const {
  const auto ice = iceCover.ice.find(y * gridWidth + x);
  if (ice == iceCover.ice.end()) return false;
  tn::AppendInfoLine(out, tn::SnowIceInfoText::kIce, ice->second);
  return true;
}

void SnowIceState::appendSnowInfo(int x, int y, int gridWidth, std::string& out) const {
  for (const auto& [key, water] : snowCover.piles) {
    if (key % gridWidth != x) continue;
    const int row = key / gridWidth;
    // Rows grow downwards. A pile in row 10 with 0.5 water is 2 cells high and answers for rows 8
    // to 11, its supporting cell included.
    if (y <= row + 1 && double(y) > double(row) - 4.0 * water - 1.0) {
      tn::AppendInfoLine(out, tn::SnowIceInfoText::kSnow, water, 4.0 * water);
      return;
    }
  }
}

void SnowIceState::saveSnow(BlobWriter& out) const {
  tn::WritePairs<int32_t>(snowCover.piles, out, tn::PairValue::Amount);
}

bool SnowIceState::loadSnow(BlobReader& in, int64_t cells) {
  // Pairs are written over the piles already present, so a caller wanting only the stored ones
  // resets first.
  return tn::ReadPairs(in, cells, tn::PairValue::Amount,
                       [&](int32_t cell, double water) { snowCover.piles[cell] = water; });
}

void SnowIceState::saveIce(BlobWriter& out) const {
  tn::WritePairs<int32_t>(iceCover.ice, out, tn::PairValue::Amount);
}

bool SnowIceState::loadIce(BlobReader& in, int64_t cells, const std::function<void(int32_t key)>& freeze) {
  return tn::ReadPairs(in, cells, tn::PairValue::Amount, [&](int32_t cell, double water) {
    // Stored before freeze runs, so the callback already finds the cell's water.
    iceCover.ice[cell] = water;
    freeze(cell);
  });
}
