// The soil's exchange between tiles and its published wetness picture.
#include "ecology/soil/SoilPass.h"
#include "ecology/soil/SoilStores.h"

namespace tn {
namespace {

// Moves amount from soil tile `from` to soil tile `to` (list indices) in the scratch deltas, with the
// share of the giver's nutrient that goes along.
void MoveSoilWater(SoilState& soil, int32_t from, int32_t to, double amount, double h, double n) {
  SoilFields& stores = SoilStores::of(soil);
  // The deltas are indexed by position in soilTiles, while moisture and nutrient are indexed by
  // tileIndexOf.
  stores.soilMoistureDelta[size_t(to)] += amount;
  stores.soilMoistureDelta[size_t(from)] -= amount;
  if (n > 0.0) {
    // Nutrient leaves in proportion to the water: 0.1 out of 2.0 carries a twentieth of n. The
    // caller has already ruled out h of 0 or less.
    const double nutrient = amount * n / h;
    stores.soilNutrientDelta[size_t(to)] += nutrient;
    stores.soilNutrientDelta[size_t(from)] -= nutrient;
  }
}

}  // namespace

void ExchangeSoilWater(SoilState& soil) {
  SoilFields& stores = SoilStores::of(soil);
  // This zeroes without resizing, so both delta arrays must already have an entry for every soil
  // tile.
  std::fill(stores.soilMoistureDelta.begin(), stores.soilMoistureDelta.end(), 0.0);
  std::fill(stores.soilNutrientDelta.begin(), stores.soilNutrientDelta.end(), 0.0);
  auto moistureOf = [&](int32_t tile) { return stores.soilMoisture[size_t(tile)]; };
  for (size_t i = 0; i < stores.soilTiles.size(); ++i) {
    const SoilTile& tile = stores.soilTiles[i];
    const int32_t self = soil.tileIndexOf(tile);
    const double h = moistureOf(self);
    if (!(h > 0.0)) continue;
    const double n = stores.earthNutrient[size_t(self)];
    const int32_t from = int32_t(i);
    const int32_t above = soil.soilTileAt(tile.tileX, tile.tileY - 1);
    const int32_t left = soil.soilTileAt(tile.tileX - 1, tile.tileY);
    const int32_t right = soil.soilTileAt(tile.tileX + 1, tile.tileY);
    const int32_t below = soil.soilTileAt(tile.tileX, tile.tileY + 1);
    for (const int32_t neighbour : {above, left, right, below}) {
      if (neighbour < 0) continue;
      const double v = moistureOf(neighbour);
      // The strict comparison lets water pass only from the wetter tile to the drier, so a pair is
      // not handled twice. Moistures 3.0 and 1.0 move 2.0 * 0.002 * 0.5 = 0.002.
      if (v >= 0.0 && v < h) MoveSoilWater(soil, from, stores.soilIndex[size_t(neighbour)], (h - v) * 0.002 * 0.5, h, n);
    }
    if (!(h > kSoilOverflow)) continue;
    if (below >= 0) {
      const double t = moistureOf(below);
      // Draining down asks only for room below, so even a wetter tile can receive. With h 3.5 and
      // t 1.0 the move is the smaller of 3.0 and 0.02.
      if (t >= 0.0 && t < kSoilFull) {
        MoveSoilWater(soil, from, stores.soilIndex[size_t(below)],
                      std::min(kSoilFull - t, 0.002 * (h - kSoilCapacity) * 10.0), h, n);
      }
    }
    for (const int32_t side : {left, right}) {
      if (side < 0) continue;
      const double u = moistureOf(side);
      // This comes on top of the sharing above. With h 3.5 and u 3.0 it moves 0.005 * min(0.25,
      // 1.0) = 0.00125.
      if (u >= 0.0 && u < h) {
        MoveSoilWater(soil, from, stores.soilIndex[size_t(side)],
                      0.005 * std::min((h - u) * 0.5, h - kSoilCapacity), h, n);
      }
    }
  }
  // Applied only after every tile has been read, so all moves are worked out from the moisture at
  // the start of the pass.
  for (size_t i = 0; i < stores.soilTiles.size(); ++i) {
    const size_t tile = size_t(soil.tileIndexOf(stores.soilTiles[i]));
    stores.soilMoisture[tile] += stores.soilMoistureDelta[i];
    stores.earthNutrient[tile] += stores.soilNutrientDelta[i];
  }
}

void BuildSoilView(const SoilState& soil, std::vector<SoilTileView>& out) {
  const SoilFields& stores = SoilStores::of(soil);
  out.clear();
  for (const SoilTile& tile : stores.soilTiles) {
    const int32_t level = SoilViewLevel(stores.soilMoisture[size_t(soil.tileIndexOf(tile))]);
    // The level is twice the moisture, rounded, so tiles below 0.25 are left out: 0.2 gives 0,
    // while 0.25 gives 1.
    if (level < 1) continue;
    out.push_back({tile.tileX, tile.tileY, tile.solidMask, level});
  }
}

}  // namespace tn
