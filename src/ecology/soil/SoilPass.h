// The soil's work in the tick: taking up water from the cells that touch it, evaporating where it lies
// open, sharing and draining between tiles, dripping when oversaturated, waking its contact cells and
// the soil view. Written against the cell-access contract, so the simulation and the tests run the same code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ecology/soil/SoilState.h"
#include "ecology/soil/SoilStores.h"
#include "ecology/weather/SkyHandle.h"
#include "world/core/CellAccess.h"
#include "world/dirt/DirtRecords.h"

namespace tn {

// A cell world that can also hand out a fraction of a cell's dissolved nutrient (returns what left).
template <class World>
concept SoilCellAccess = CellAccess<World> && requires(World& w, int x, int y, double d) {
  { w.takeNutrient(x, y, d) } -> std::convertible_to<double>;
};

// Soil moisture marks: what it holds from beside and below, what it holds at most, and where it overflows.
inline constexpr double kSoilCapacity = 2.5;
inline constexpr double kSoilFull = 4.0;
inline constexpr double kSoilOverflow = 2.51;
inline constexpr double kSoilNearlyFull = 3.99;
inline constexpr float kSoilWetCell = 1e-4f;

// The soil view's wetness level 1..8 of a tile holding m (0: not shown).
inline int32_t SoilViewLevel(double moisture) {
  if (moisture * 0.25 > 1.0) return 8;
  return int32_t(std::round(moisture * 2.0));
}

// Phase A: every soil tile takes up water from its contact cells; a tile open to the air above loses
// `evaporation` (at most what it holds) to addVapour(tile column, amount). What a cell gives is exactly
// what its float mass lost, so the water balance holds to the last bit.
template <SoilCellAccess World, class AddVapour>
void AbsorbSoilWater(SoilState& soil, World& world, double evaporation, AddVapour&& addVapour) {
  SoilFields& stores = SoilStores::of(soil);
  for (const SoilTile& tile : stores.soilTiles) {
    const size_t index = size_t(soil.tileIndexOf(tile));
    double& m = stores.soilMoisture[index];
    bool exposed = false;
    for (int32_t c = tile.firstContact; c < tile.endContact; ++c) {
      const SoilContact& contact = stores.soilContacts[size_t(c)];
      const float w = world.mass(contact.x, contact.y);
      if (contact.side != 0 && !(m < kSoilCapacity)) continue;
      if (contact.side == 0 && w < kSoilWetCell) {
        if (world.isOpen(contact.x, contact.y)) exposed = true;
        continue;
      }
      if (!(m < kSoilNearlyFull) || w < kSoilWetCell) continue;
      if (!world.isSimulatedOpen(contact.x, contact.y)) continue;
      const double room = contact.side == 0 ? kSoilFull - m : kSoilCapacity - m;
      const double rate = contact.side == 2 ? 0.0025 : 0.005;
      const double wanted = std::min({double(w), room, rate});
      const double taken = DrawFromCell(world, contact.x, contact.y, float(double(w) - wanted));
      m += taken;
      stores.earthNutrient[index] += world.takeNutrient(contact.x, contact.y, taken / double(w));
    }
    if (exposed && m > 0.0) {
      const double e = std::min(m, evaporation);
      m -= e;
      addVapour(tile.tileX, e);
    }
  }
}

// Phase B: tiles share with drier neighbours and drain surplus down and sideways; every move is summed
// into the scratch deltas first, so the order of the tiles does not matter.
void ExchangeSoilWater(SoilState& soil);

// Phase C: oversaturated tiles drip from their side and bottom contacts as raindrops.
template <SoilCellAccess World>
void DripSoilWater(SoilState& soil, World& world, SkyHandle& sky) {
  SoilFields& stores = SoilStores::of(soil);
  for (const SoilTile& tile : stores.soilTiles) {
    const size_t index = size_t(soil.tileIndexOf(tile));
    double& g = stores.soilMoisture[index];
    if (!(g > kSoilOverflow)) continue;
    const double expected = (g - kSoilCapacity) * 0.0005 * 10.0 / 0.05;
    const double whole = std::floor(expected);
    int dropCount = int(whole) + (expected - whole > sky.uniform() ? 1 : 0);
    auto eligible = [&](const SoilContact& contact) {
      return contact.side != 0 && world.isOpen(contact.x, contact.y) && world.mass(contact.x, contact.y) < 0.1f;
    };
    int k = 0;
    for (int32_t c = tile.firstContact; c < tile.endContact; ++c) k += eligible(stores.soilContacts[size_t(c)]) ? 1 : 0;
    if (dropCount == 0 || k == 0) continue;
    for (; dropCount > 0 && g > kSoilOverflow; --dropCount) {
      const int pick = std::min(k - 1, int(std::floor(sky.uniform() * k)));
      const SoilContact* chosen = nullptr;
      int seen = 0;
      for (int32_t c = tile.firstContact; c < tile.endContact && chosen == nullptr; ++c) {
        const SoilContact& contact = stores.soilContacts[size_t(c)];
        if (eligible(contact) && seen++ == pick) chosen = &contact;
      }
      const double u1 = sky.uniform();
      const double u2 = sky.uniform();
      FallingDrop drop;
      drop.x = chosen->x + 0.2 + 0.6 * u1;
      drop.y = chosen->y + 0.5;
      drop.vy = (0.85 + 0.3 * u2) * 3.5;
      drop.water = std::min(g - kSoilCapacity, 0.05);
      drop.temperature = 7.0f;
      double& nutrient = stores.earthNutrient[index];
      if (nutrient > 0.0) {
        const double carried = drop.water * nutrient / g;
        drop.dirt[DirtNutrient] = carried;
        nutrient -= carried;
      }
      g -= drop.water;
      sky.dropFalls(drop);
    }
  }
}

// Every tenth tick: re-arms the chunks of wet contact cells the soil can still take water from.
template <SoilCellAccess World>
void WakeSoilContactCells(const SoilState& soil, World& world) {
  const SoilFields& stores = SoilStores::of(soil);
  for (const SoilTile& tile : stores.soilTiles) {
    const double m = stores.soilMoisture[size_t(soil.tileIndexOf(tile))];
    if (!(m < kSoilNearlyFull)) continue;
    for (int32_t c = tile.firstContact; c < tile.endContact; ++c) {
      const SoilContact& contact = stores.soilContacts[size_t(c)];
      if (!world.isOpen(contact.x, contact.y) || world.mass(contact.x, contact.y) < kSoilWetCell) continue;
      if (contact.side == 0 || m < kSoilCapacity) world.rearmChunk(contact.x, contact.y);
    }
  }
}

// The soil view: every soil tile of wetness level 1 or more, in list order, into out (replaced).
void BuildSoilView(const SoilState& soil, std::vector<SoilTileView>& out);

}  // namespace tn
