// A small world for the water-state tests, a rich state to save, and a hash of everything saved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "StateAccess.h"
#include "SimWorld.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStateFormat.h"
#include "world/state/WaterStatistics.h"

namespace tn::test {

// 5 x 3 tiles: 40 x 24 cells, 3 x 2 chunks with narrower chunks at the right and bottom edges.
struct StateWorld : SimWorld {
  // A tile is 8 cells wide and a chunk 16, so the last chunk column is 40 - 2 * 16 = 8 cells wide
  // and the lower chunk row 24 - 16 = 8 cells high. Tests name cells, tiles and chunk keys of this
  // size directly, so changing it breaks their numbers.
  static constexpr int TilesWide = 5;
  static constexpr int TilesHigh = 3;
  // Another size can be passed, but BuildRichState writes to fixed places such as column 38 and
  // row 21 and needs the default one.
  explicit StateWorld(int tilesWide = TilesWide, int tilesHigh = TilesHigh) : SimWorld(tilesWide, tilesHigh) {}
};

// FNV-1a over the bytes of values, in the order they are fed.
class StateHasher {
 public:
  // Works on the bytes, which is stricter than ==: 0.0 and -0.0 give different hashes, while a NaN
  // matches a NaN with the same bits. The width of T counts too, so the same number fed as another
  // type gives another hash.
  template <class T>
  void add(const T& value) {
    // Keeps out types such as std::vector, whose own bytes hold pointers to the data and not the
    // data.
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
  }
  // The count itself is not hashed, so two neighbouring lists run together. Where the border
  // between them matters, the caller has to add the size as well.
  template <class T>
  void addAll(const T* values, size_t count) {
    for (size_t i = 0; i < count; ++i) add(values[i]);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

// Hash of every member the water state carries, taken from the members themselves.
inline uint64_t StateHash(const Simulation& ca) {
  // RichStateComesBackWithTheSameHash compares this value from before the save with the one after
  // the load. A newly saved member has to be fed here too, or losing it would not change the hash.
  StateHasher h;
  // The size goes in first to tell shapes apart: 40 x 24 and 24 x 40 both have 960 cells.
  h.add(ca.core.gridWidth());
  h.add(ca.core.gridHeight());
  h.addAll(CoreOf(ca.core).cellMass.data(), CoreOf(ca.core).cellMass.size());
  // The "next" buffers are hashed beside the current ones, so a load that fills only one of the
  // two is noticed.
  h.addAll(CoreOf(ca.core).cellMassNext.data(), CoreOf(ca.core).cellMassNext.size());
  h.addAll(CoreOf(ca.core).horizontalFlux.data(), CoreOf(ca.core).horizontalFlux.size());
  h.addAll(CoreOf(ca.core).wetFlagsNext.data(), CoreOf(ca.core).wetFlagsNext.size());
  for (int y = 0; y < ca.core.gridHeight(); ++y) h.addAll(CoreOf(ca.core).wetFlags[y], size_t(ca.core.gridWidth()));
  for (int y = 0; y < ca.core.gridHeight(); ++y) h.addAll(CoreOf(ca.core).cellKind[y], size_t(ca.core.gridWidth()));
  h.addAll(CoreOf(ca.core).chunkActivity.state.data(), CoreOf(ca.core).chunkActivity.state.size());
  h.addAll(CoreOf(ca.core).chunkActivity.edges.data(), CoreOf(ca.core).chunkActivity.edges.size());
  h.add(CoreOf(ca.core).waterBooks.reservoir);
  h.add(CoreOf(ca.core).waterBooks.reservoirCompensation);
  h.add(CoreOf(ca.core).waterBooks.balanceBaseline);

  const CloudLayer& sky = tn::test::WeatherOf(ca.weather).cloudLayer;
  // The front scroll, cycle scroll, painting flag and sub-pixel offset are left out: a load sets
  // them anew from the scroll, so they may rightly differ from the saved world's.
  h.add(CloudsOf(sky).driftCounter);
  h.add(CloudsOf(sky).scroll);
  h.add(CloudsOf(sky).pixelScroll);
  h.add(CloudsOf(sky).generator.state);
  h.addAll(CloudsOf(sky).cover.data(), CloudsOf(sky).cover.size());
  // Records are fed member by member and not as whole structs, because padding bytes between
  // members have no fixed value and could make equal records hash differently.
  for (const Cloud& c : CloudsOf(sky).clouds) {
    h.add(c.x), h.add(c.water), h.add(c.speed), h.add(c.rainCharge), h.add(c.fresh), h.add(c.size), h.add(c.targetSize);
  }
  h.add(ca.plants.random().state);
  for (const Plant& p : ca.plants.records()) {
    h.add(p.tileX), h.add(p.tileY), h.add(p.absorbedWater), h.add(p.health), h.add(p.dryTime), h.add(p.reserve);
    h.add(p.thirsty), h.add(p.floodedTime), h.add(p.removeMark), h.add(p.seedTile), h.add(p.seedTimer);
    h.add(p.genome), h.add(p.isSeed), h.add(p.seedWait), h.add(p.age), h.add(p.deadWood), h.add(p.wood);
    h.add(p.decay), h.addAll(p.shapeCells, Plant::ShapeCellCount), h.add(p.layer), h.add(p.insects);
    h.add(p.nutrient);
  }
  for (const Seed& s : ca.plants.seedsInFlight()) {
    h.add(s.x), h.add(s.y), h.add(s.vx), h.add(s.vy), h.add(s.water), h.add(s.genome), h.add(s.floating), h.add(s.age);
  }
  for (const FallingDrop& d : tn::test::WeatherOf(ca.weather).drops) {
    h.add(d.x), h.add(d.y), h.add(d.vx), h.add(d.vy), h.add(d.water), h.add(d.life), h.add(d.splash), h.add(d.drip);
    h.add(d.forming), h.add(d.snow), h.add(d.originRow), h.addAll(d.dirt, 4), h.add(d.temperature);
  }
  h.add(CoreOf(ca.core).clockStore.yearClock);
  for (const auto& [pump, parcels] : CoreOf(ca.core).pumpStore.hoses) {
    // The number of parcels makes an entry without any count as well: pump (3, 2) with no parcels
    // feeds 3, 2 and 0. It also marks where one pump's parcels end.
    h.add(pump.first), h.add(pump.second), h.add(parcels.size());
    for (const HoseParcel& p : parcels) {
      h.add(p.amount), h.add(p.end), h.add(p.delay), h.addAll(p.dirt, 4), h.add(p.temperature);
    }
  }
  h.addAll(tn::test::SoilOf(ca.soil).soilMoisture.data(), tn::test::SoilOf(ca.soil).soilMoisture.size());
  h.addAll(tn::test::WeatherOf(ca.weather).vapour.data(), tn::test::WeatherOf(ca.weather).vapour.size());
  h.add(CoreOf(ca.core).clockStore.totalTimeUnits);
  // The published copy is read as well as the working value, so a load that restores the clock but
  // forgets to publish it changes the hash.
  h.add(CoreOf(ca.core).clockStore.publishedTotalTime.load());
  h.add(tn::test::FungiOf(ca.fungi).generator.state);
  for (const Fungus& f : tn::test::FungiOf(ca.fungi).fungi) {
    h.add(f.tileX), h.add(f.tileY), h.add(f.kind), h.add(f.seed), h.add(f.size), h.add(f.age), h.add(f.dryTime);
    h.add(f.floodedTime), h.add(f.sporeTimer), h.add(f.seedTile), h.add(f.waiting);
  }
  for (const auto& [cell, water] : tn::test::SnowOf(ca.snowIce).piles) h.add(cell), h.add(water);
  h.add(CoreOf(ca.core).clockStore.yearCount);
  h.add(CoreOf(ca.core).clockStore.publishedYear.load());
  for (const auto& [cell, water] : tn::test::IceOf(ca.snowIce).ice) h.add(cell), h.add(water);
  h.add(tn::test::AnimalsOf(ca.animals).rng.state);
  h.add(tn::test::AnimalsOf(ca.animals).arrivalClock);
  for (const Animal& a : tn::test::AnimalsOf(ca.animals).animals) {
    h.add(a.kind), h.add(a.variant), h.add(a.id), h.add(a.female), h.add(a.facingLeft), h.add(a.x), h.add(a.y);
    h.add(a.water), h.add(a.seedAmount), h.add(a.seedGenome), h.add(a.seedTimer), h.add(a.food), h.add(a.age);
    h.add(a.thirstTime), h.add(a.hungerTime), h.add(a.homeX), h.add(a.homeY), h.add(a.breedTime), h.add(a.breedPeriod);
  }
  const AnimalFields& animals = tn::test::AnimalsOf(ca.animals);
  for (const GrazingMap* grazing : {&animals.fishGrazing, &animals.meadowGrazing, &animals.mouseGrazing}) {
    // Copied and sorted by key, so that the hash depends on the contents alone and not on the
    // order in which the map hands out its entries.
    std::vector<std::pair<int32_t, double>> sorted(grazing->begin(), grazing->end());
    std::sort(sorted.begin(), sorted.end());
    // Without the sizes, key 4 in the fish map with an empty meadow map would hash the same as key
    // 4 in the meadow map with an empty fish map.
    h.add(sorted.size());
    for (const auto& [key, level] : sorted) h.add(key), h.add(level);
  }
  // Fed as one block, so an account added to the struct later is hashed without a change here.
  h.add(CoreOf(ca.core).dirtStore.accounts);
  for (size_t key = 0; key < CoreOf(ca.core).dirtStore.chunks.size(); ++key) {
    // A null chunk adds nothing, but an allocated one adds its key and all 256 cells even if they
    // are zero. The load therefore has to give back the same set of chunks, not just the same
    // amounts.
    if (CoreOf(ca.core).dirtStore.chunks[key] == nullptr) continue;
    h.add(key);
    for (const auto& layer : CoreOf(ca.core).dirtStore.chunks[key]->amount) h.addAll(layer, 256);
    h.addAll(CoreOf(ca.core).dirtStore.chunks[key]->deposit, 256);
  }
  const auto& levels = CoreOf(ca.core).oxygenStore.levels;
  // Sorted for the same reason as the grazing maps.
  std::vector<std::pair<int32_t, double>> oxygen(levels.begin(), levels.end());
  std::sort(oxygen.begin(), oxygen.end());
  for (const auto& [key, level] : oxygen) h.add(key), h.add(level);
  h.addAll(tn::test::SoilOf(ca.soil).earthNutrient.data(), tn::test::SoilOf(ca.soil).earthNutrient.size());
  for (size_t key = 0; key < CoreOf(ca.core).temperatureStore.chunks.size(); ++key) {
    if (CoreOf(ca.core).temperatureStore.chunks[key] == nullptr) continue;
    h.add(key);
    h.addAll(CoreOf(ca.core).temperatureStore.chunks[key]->temperature, 256);
  }
  return h.value();
}

// The statistics of the world at this moment (slot 47 always succeeds).
inline WaterStatistics Take(Simulation& ca) {
  WaterStatistics s;
  ca.statistics(s);
  return s;
}

// Fills every store of the world with records, as the reader will give them back.
inline void BuildRichState(Simulation& ca) {
  // Columns 3 to 36 of row 20 cross all three chunks of the lower row (keys 3, 4 and 5). The mass
  // rises from 0.28 to 0.61 and the flux changes sign at column 20, so shifted columns or a lost
  // sign show up.
  for (int x = 3; x < 37; ++x) {
    CoreOf(ca.core).cellMass[20][x] = 0.25f + 0.01f * float(x);
    CoreOf(ca.core).cellMassNext[20][x] = CoreOf(ca.core).cellMass[20][x];
    CoreOf(ca.core).horizontalFlux[20][x] = 0.001f * float(x - 20);
    CoreOf(ca.core).wetFlags[20][x] = 1;
    CoreOf(ca.core).wetFlagsNext[20][x] = 1;
  }
  CoreOf(ca.core).horizontalFlux[2][38] = -0.5f;  // momentum without water still makes its chunk written
  CoreOf(ca.core).cellMass[5][5] = -1e-6f;        // slightly negative after rounding: saved as it is
  // No wet flag is set here, unlike in row 20: a load that marked this negative mass as wet would
  // change the hash.
  CoreOf(ca.core).cellMassNext[5][5] = -1e-6f;
  // The key is chunk row * 3 + chunk column. Cell (5, 5) lies in chunk 0, the flux at (38, 2) in
  // chunk 2 and row 20 in chunks 3 to 5. Chunk 1 holds nothing and stays inactive. A load makes
  // the chunks it reads active with edges 15, so the same is set here.
  for (int key : {0, 2, 3, 4, 5})
    CoreOf(ca.core).chunkActivity.state[size_t(key)] = 1, CoreOf(ca.core).chunkActivity.edges[size_t(key)] = 15;
  CoreOf(ca.core).waterBooks.reservoir = 499123.5;
  // Doubles near 499123.5 lie about 5.8e-11 apart, so 3e-12 would vanish if it were added to the
  // reservoir. It comes back only if it is stored on its own.
  CoreOf(ca.core).waterBooks.reservoirCompensation = 3e-12;

  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).driftCounter = 4321;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).scroll = 21.6;
  // Has to agree with the scroll, from which a load works it out at 8 pixels a unit: 8 * 21.6 =
  // 172.8, cut to 172.
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).pixelScroll = 172;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).generator.state = 0x1234567u;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).cover[2] = 0.75;
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.push_back(Cloud{1.5, 12.0, 0.9, 0.3, 1, 7.25, 9.5});
  CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.push_back(Cloud{4.75, 3.0, 1.1, 0.0, 0, 5.5, 6.0});

  Plant tree;
  tree.tileX = 2, tree.tileY = 1, tree.absorbedWater = 17.5, tree.health = 0.9, tree.dryTime = 300.0;
  tree.reserve = 2.25, tree.thirsty = 0, tree.floodedTime = 12.0, tree.seedTimer = 900.0, tree.genome = 0xabcdef12u;
  tree.age = 250000.0, tree.layer = 1, tree.insects = 0.4, tree.nutrient = 0.05;
  // Each shape cell gets its own value, so a shifted or swapped index is noticed.
  for (int i = 0; i < Plant::ShapeCellCount; ++i) tree.shapeCells[i] = 0.02 * i;
  // The second plant fills members the tree leaves at their defaults, such as wood, decay, the
  // removal mark and the seed wait.
  Plant deadWood;
  deadWood.tileX = 4, deadWood.tileY = 1, deadWood.deadWood = 1, deadWood.wood = 0.8, deadWood.decay = 0.3;
  deadWood.removeMark = 1, deadWood.seedTile = 1, deadWood.seedWait = 77.0;
  tn::test::PlantsOf(ca.plants).plants = {tree, deadWood};
  tn::test::PlantsOf(ca.plants).seeds.push_back(Seed{10.5, 3.25, 0.1, -0.2, 0.125, 0xf1a00001u, 1, 42.0, 0.0});
  tn::test::PlantsOf(ca.plants).generator.state = 0x55aa55aau;

  FallingDrop rain;
  rain.x = 7.5, rain.y = 1.25, rain.vx = 0.01, rain.vy = 0.3, rain.water = 0.05, rain.originRow = rain.y;
  FallingDrop flake = rain;
  // The copy still has the rain's originRow of 1.25, so it is set again after y. A loaded drop has
  // its own y there.
  flake.x = 9.0, flake.y = 4.5, flake.snow = 1, flake.drip = 1, flake.originRow = flake.y;
  tn::test::WeatherOf(ca.weather).drops = {rain, flake};

  CoreOf(ca.core).clockStore.yearClock = 654321.0;
  CoreOf(ca.core).pumpStore.hoses[{1, 0}].push_back(HoseParcel{0.5, 0, 3, {}, -1000.0f});
  CoreOf(ca.core).pumpStore.hoses[{1, 0}].push_back(HoseParcel{0.25, 1, 7, {}, -1000.0f});
  CoreOf(ca.core).pumpStore.hoses[{3, 2}];  // an entry without parcels survives
  tn::test::SoilOf(ca.soil).soilMoisture[7] = 1.75;
  tn::test::SoilOf(ca.soil).soilMoisture[11] = 0.5;
  tn::test::WeatherOf(ca.weather).vapour[3] = 0.125;
  CoreOf(ca.core).clockStore.totalTimeUnits = 2654321.0;
  // StateHash reads both clocks, so the published one must match before the hash is taken.
  CoreOf(ca.core).clockStore.publishedTotalTime.store(CoreOf(ca.core).clockStore.totalTimeUnits);

  Fungus fungus;
  fungus.tileX = 3, fungus.tileY = 1, fungus.kind = FungusPorcini, fungus.seed = 99, fungus.size = 0.6;
  fungus.age = 1000.0, fungus.dryTime = 5.0, fungus.floodedTime = 6.0, fungus.sporeTimer = 7.0;
  fungus.seedTile = 1, fungus.waiting = 1;
  tn::test::FungiOf(ca.fungi).fungi.push_back(fungus);
  tn::test::FungiOf(ca.fungi).generator.state = 0x2468aceu;

  // Snow and ice keys are row * 40 + column, with 40 the grid width: this is row 2, column 9, key
  // 89.
  tn::test::SnowOf(ca.snowIce).piles[2 * 40 + 9] = 0.4;
  CoreOf(ca.core).clockStore.yearCount = 3;
  CoreOf(ca.core).clockStore.publishedYear.store(3);
  tn::test::IceOf(ca.snowIce).ice[21 * 40 + 1] = 0.9;
  // The same cell as the ice entry above (21 * 40 + 1 is row 21, column 1). The hash covers both,
  // so the kind and the ice must agree.
  CoreOf(ca.core).cellKind[21][1] = 2;

  Animal hare;
  hare.kind = AnimalHare, hare.variant = 1, hare.id = 777, hare.female = 1, hare.facingLeft = 1;
  hare.x = 12.5, hare.y = 15.99, hare.water = 0.8, hare.seedAmount = 0.01, hare.seedGenome = 5, hare.seedTimer = 3.0;
  hare.food = 0.7, hare.age = 5000.0, hare.thirstTime = 1.0, hare.hungerTime = 2.0, hare.homeX = 12, hare.homeY = 15;
  hare.breedTime = 4.0, hare.breedPeriod = 9;
  // The goal is not part of StateHash; it is simply put where the hare stands.
  hare.goalX = hare.x, hare.goalY = hare.y;
  tn::test::AnimalsOf(ca.animals).animals.push_back(hare);
  tn::test::AnimalsOf(ca.animals).arrivalClock = 321.0;
  tn::test::AnimalsOf(ca.animals).rng.state = 0x13579bdu;
  tn::test::AnimalsOf(ca.animals).fishGrazing[4] = 0.25;
  tn::test::AnimalsOf(ca.animals).meadowGrazing[7] = 0.5;
  tn::test::AnimalsOf(ca.animals).mouseGrazing[14] = 0.75;

  DirtChunk& muddy = CoreOf(ca.core).dirtStore.chunkAt(20, 20);
  // The index is row in chunk * 16 + column in chunk. Chunk (1, 1) starts at cell (16, 16), so 4 *
  // 16 + 3 is cell (19, 20), in the row of water filled above.
  muddy.amount[DirtMud][4 * 16 + 3] = 0.02f;
  muddy.amount[DirtOrganic][4 * 16 + 5] = 0.01f;
  muddy.amount[DirtNutrient][4 * 16 + 6] = 0.005f;
  muddy.amount[DirtAlgae][4 * 16 + 7] = 0.001f;
  muddy.deposit[15 * 16] = 0.3f;
  // The four accounts set here each belong to a different layer, so mixing up layers or accounts
  // changes the hash.
  CoreOf(ca.core).dirtStore.accounts.added[DirtMud] = 0.5;
  CoreOf(ca.core).dirtStore.accounts.out[DirtOrganic] = 0.25;
  CoreOf(ca.core).dirtStore.accounts.formed[DirtAlgae] = 0.125;
  CoreOf(ca.core).dirtStore.accounts.rounding[DirtNutrient] = 1e-9;
  // Needs the drops and the hose parcels from above to be in place already, as it reaches into
  // them by index.
  tn::test::WeatherOf(ca.weather).drops[1].dirt[DirtMud] = 0.003;
  CoreOf(ca.core).pumpStore.hoses[{1, 0}][1].dirt[DirtOrganic] = 0.004;
  CoreOf(ca.core).oxygenStore.levels[3] = 0.85;
  tn::test::SoilOf(ca.soil).earthNutrient[9] = 0.15;

  TemperatureChunk* warm = new TemperatureChunk();
  // Every third cell is Unset, 86 of the 256, between real values from 4.1 to 29.4, so the marker
  // has to come back among ordinary temperatures.
  for (int i = 0; i < 256; ++i) warm->temperature[i] = i % 3 == 0 ? TemperatureChunk::Unset : 4.0f + 0.1f * float(i);
  CoreOf(ca.core).temperatureStore.chunks[4] = warm;
  // Every store above is booked: the balances are closed, as in any world this program saves (what the
  // dirt accounts above do not explain was added).
  CoreOf(ca.core).waterBooks.balanceBaseline = WorldWaterTotal(ca);
  // Closing the books has to stay the last step: a store filled after it would open the balance
  // again. Saving would then correct the books itself, and the loaded world would no longer match
  // the hash taken before the save.
  const DirtTotals dirt = ca.dirtTotals();
  // The gap is positive where the accounts book more than the world holds, so subtracting it from
  // what was added brings it to zero, apart from rounding.
  for (int k = 0; k < DirtLayerCount; ++k) CoreOf(ca.core).dirtStore.accounts.added[k] -= DirtUnexplained(dirt, k);
}

}  // namespace tn::test
