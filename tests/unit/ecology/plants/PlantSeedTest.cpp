// Seeds on a fake world: the release window and the plant limit, flight, floating, landing and the
// sprouting rules with their refusal counters; the genomes of seed tiles.
#include <gtest/gtest.h>

#include <set>

#include "FakeCells.h"
#include "GrownPlant.h"
#include "ecology/plants/PlantPlacement.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantSeeds.h"
#include "world/core/PositionHash.h"
#include "StateAccess.h"

namespace {

using tn::test::FakeCells;

using tn::test::kBeech;
using tn::test::kBush;

// 10 x 8 tiles; tile rows 6 and 7 are ground (earth unless a test says stone).
struct SeedWorld {
  FakeCells cells{80, 64};
  PlantPopulation population;
  std::set<std::pair<int, int>> stoneTiles;
  bool shaded = false;
  std::vector<std::pair<int, int>> floodCells;
  float flux = 0.0f;

  SeedWorld() {
    for (int y = 48; y < 64; ++y) {
      for (int x = 0; x < 80; ++x) cells.closed.insert({x, y});
    }
  }
  void index() { population.rebuildTileIndex(10, 8); }
  bool tileOpen(int tx, int ty) const {
    for (int y = ty * 8; y < ty * 8 + 8; ++y) {
      for (int x = tx * 8; x < tx * 8 + 8; ++x) {
        if (!cells.isOpen(x, y)) return false;
      }
    }
    return true;
  }
  // Hooks of the seed passes.
  float horizontalFlux(int, int) const { return flux; }
  bool hasEarth(int tx, int ty) const { return ty >= 6 && !stoneTiles.count({tx, ty}); }
  bool shadedByCrown(int, int) const { return shaded; }
  int chooseLayer(int tx, int ty, size_t skip) {
    return tn::ChooseLayer(population, tx, ty, skip, [this](int x, int y) { return tileOpen(x, y); });
  }
  bool sprout(uint32_t genome, int cx, int cy) {
    index();
    Seed seed;
    seed.genome = genome;
    seed.water = 0.5;
    return tn::SproutSeed(population, cells, *this, seed, cx, cy);
  }
  Plant& flowering(int x) {
    Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
    p.tileX = x, p.tileY = 5, p.genome = kBeech, p.absorbedWater = 50.0, p.health = 1.0;
    for (double& cell : p.shapeCells) cell = 1.0;
    return p;
  }
};

TEST(PlantSeeds, SproutingRulesCountEachRefusal) {
  SeedWorld w;
  w.stoneTiles.insert({8, 6});
  EXPECT_FALSE(w.sprout(kBeech, 20, 44));  // middle of a tile
  EXPECT_FALSE(w.sprout(kBeech, 68, 47));  // over stone
  EXPECT_TRUE(w.sprout(kBeech, 20, 47));
  EXPECT_EQ(w.population.eventCounts()[tn::CountRow], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountNoEarth], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountLying], 1);
  const Plant& seed = w.population.records().back();
  EXPECT_EQ(seed.tileX, 2);
  EXPECT_EQ(seed.tileY, 5);
  EXPECT_EQ(seed.isSeed, 1);
  EXPECT_EQ(seed.absorbedWater, 0.5);
  EXPECT_EQ(seed.health, 0.35);
  // A lying seed next door blocks both layers.
  EXPECT_FALSE(w.sprout(kBeech, 28, 47));
  EXPECT_EQ(w.population.eventCounts()[tn::CountNeighbour], 1);
  // A grown plant of the front layer next door leaves the back layer.
  tn::test::PlantsOf(w.population).plants.back().isSeed = 0;
  EXPECT_TRUE(w.sprout(kBeech, 28, 47));
  EXPECT_EQ(w.population.records().back().layer, 1);
  // The limit comes first.
  tn::test::PlantsOf(w.population).plants.resize(750);
  EXPECT_FALSE(w.sprout(kBeech, 60, 47));
  EXPECT_EQ(w.population.eventCounts()[tn::CountFull], 1);
}

TEST(PlantSeeds, ShadeRefusesBySpecies) {
  // Beech refuses 0.3 of the time under a crown: the draw decides.
  SeedWorld w;
  w.shaded = true;
  XorShift32 expected(w.population.random().state);
  int refused = 0;
  for (int x = 0; x < 10; x += 2) {
    tn::test::PlantsOf(w.population).plants.clear();
    expected.uniform();  // nothing around: the layer is drawn first
    const bool refuse = expected.uniform() < 0.3;
    refused += refuse;
    EXPECT_EQ(w.sprout(kBeech, x * 8 + 4, 47), !refuse);
  }
  EXPECT_EQ(w.population.eventCounts()[tn::CountShade], refused);
}

TEST(PlantSeeds, ThrowsOnlyInLateSummerAndStopAtThePlantLimit) {
  // A generator state whose first throw happens (u <= 0.5) and holds three seeds.
  uint32_t state = 1;
  for (;; ++state) {
    XorShift32 g(state);
    if (g.uniform() <= 0.5 && int(3.0 * g.uniform()) + 1 == 3) break;
  }
  for (const auto& [year, throws] : {std::pair{0.45, false}, std::pair{0.55, true}, std::pair{0.7, false}}) {
    SeedWorld w;
    w.cells.clockYearFraction = year;
    w.cells.clockStep = 15000.0;
    w.flowering(3);
    tn::test::PlantsOf(w.population).generator.state = state;
    tn::ReleaseSeeds(w.population, w.cells, false);
    EXPECT_EQ(w.population.eventCounts()[tn::CountThrown], throws ? 3 : 0) << year;
    if (!throws) continue;
    double water = 0.0;
    for (const Seed& s : w.population.seedsInFlight()) water += s.water;
    EXPECT_EQ(water + w.population.records()[0].absorbedWater, 50.0);
  }
  // 750 records and seeds: all three not thrown; 749: one thrown, two not.
  for (const auto& [records, thrown] : {std::pair{750, 0}, std::pair{749, 1}}) {
    SeedWorld w;
    w.cells.clockYearFraction = 0.55;
    w.cells.clockStep = 15000.0;
    w.flowering(3);
    tn::test::PlantsOf(w.population).seeds.resize(size_t(records - 1));
    tn::test::PlantsOf(w.population).generator.state = state;
    tn::ReleaseSeeds(w.population, w.cells, false);
    EXPECT_EQ(w.population.eventCounts()[tn::CountThrown], thrown);
    EXPECT_EQ(w.population.eventCounts()[tn::CountNotThrown], 3 - thrown);
  }
  // The timer: nothing before 15000 units.
  SeedWorld w;
  w.cells.clockYearFraction = 0.55;
  w.cells.clockStep = 14999.0;
  w.flowering(3);
  tn::ReleaseSeeds(w.population, w.cells, false);
  EXPECT_TRUE(w.population.seedsInFlight().empty());
  EXPECT_EQ(w.population.records()[0].seedTimer, 14999.0);
}

TEST(PlantSeeds, HeavySeedsFallStraightAndLandOnTheGround) {
  SeedWorld w;
  tn::test::PlantsOf(w.population).seeds.push_back(Seed{20.5, 30.5, 0.1, 0.0, 0.5, kBush, 0, 0.0, 0.0});
  tn::SeedFlight(w.population, w.cells, w, 0);
  ASSERT_EQ(w.population.seedsInFlight().size(), 1u);
  const Seed& s = w.population.seedsInFlight()[0];
  EXPECT_DOUBLE_EQ(s.vx, 0.097);
  EXPECT_DOUBLE_EQ(s.vy, 0.02);
  EXPECT_DOUBLE_EQ(s.x, 20.5 + 0.097);
  for (int n = 0; n < 200 && !w.population.seedsInFlight().empty(); ++n) tn::SeedFlight(w.population, w.cells, w, 0);
  EXPECT_TRUE(w.population.seedsInFlight().empty());
  EXPECT_EQ(w.population.eventCounts()[tn::CountLanded], 1);
  ASSERT_EQ(w.population.records().size(), 1u);  // rests at row 47, the bottom row of tile row 5
  EXPECT_EQ(w.population.records()[0].tileY, 5);
  EXPECT_EQ(w.population.records()[0].absorbedWater, 0.5);
  EXPECT_EQ(w.cells.reservoir, 0.0);
}

TEST(PlantSeeds, LostSeedsGiveTheirWaterBack) {
  SeedWorld w;
  std::vector<Seed>& seeds = tn::test::PlantsOf(w.population).seeds;
  seeds.push_back(Seed{0.2, 10.0, -0.5, 0.0, 0.25, kBush, 0, 0.0, 0.0});  // leaves at the edge
  seeds.push_back(Seed{20.5, 46.0, 0.0, 0.0, 0.75, kBush, 0, 0.0, 0.0});
  w.stoneTiles.insert({2, 6});  // the second lands on stone and is refused
  w.index();
  for (int n = 0; n < 100 && !w.population.seedsInFlight().empty(); ++n) tn::SeedFlight(w.population, w.cells, w, 0);
  EXPECT_TRUE(w.population.seedsInFlight().empty());
  EXPECT_EQ(w.population.eventCounts()[tn::CountEdge], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountNoEarth], 1);
  EXPECT_EQ(w.cells.reservoir, 1.0);
}

// A floating seed that the flow pushes over the map's right edge as it strands counts as landed and as
// refused on its row, so the landed seeds add up to lying seeds and refusals; its water goes back.
TEST(PlantSeeds, ASeedPushedOverTheEdgeAsItLandsIsARowRefusal) {
  SeedWorld w;
  for (int x = 0; x < 80; ++x) w.cells.masses[w.cells.at(x, 47)] = 0.32f;  // shallow water over the ground
  w.flux = 0.3f;
  tn::test::PlantsOf(w.population).seeds.push_back(Seed{79.9, 47.2, 0.0, 0.0, 0.5, kBeech, 0, 0.0, 0.0});
  w.index();
  tn::SeedFlight(w.population, w.cells, w, 0);
  EXPECT_TRUE(w.population.seedsInFlight().empty());
  EXPECT_TRUE(w.population.records().empty());
  EXPECT_EQ(w.population.eventCounts()[tn::CountLanded], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountRow], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountEdge], 0);
  EXPECT_EQ(w.cells.reservoir, 0.5);
}

TEST(PlantSeeds, FloatingSeedsDriftAndStrandInShallowWater) {
  SeedWorld w;
  for (int x = 0; x < 80; ++x) w.cells.masses[w.cells.at(x, 47)] = 0.32f;  // shallow water over the ground
  w.flux = 0.1f;
  tn::test::PlantsOf(w.population).seeds.push_back(Seed{20.5, 47.2, 0.0, 0.0, 0.5, kBeech, 0, 0.0, 0.0});
  tn::SeedFlight(w.population, w.cells, w, 0);
  // It starts floating on 0.32 and, the ground right below and the water shallow, lands at once.
  EXPECT_TRUE(w.population.seedsInFlight().empty());
  EXPECT_EQ(w.population.eventCounts()[tn::CountLanded], 1);
  EXPECT_EQ(w.population.eventCounts()[tn::CountFloated], 0);
  ASSERT_EQ(w.population.records().size(), 1u);

  // Deep water: it floats with the flow and is lost once older than a day.
  SeedWorld deep;
  for (int y = 40; y < 48; ++y) {
    for (int x = 0; x < 80; ++x) deep.cells.masses[deep.cells.at(x, y)] = 1.0f;
  }
  deep.flux = 0.1f;
  deep.cells.clockStep = 60000.0;
  tn::test::PlantsOf(deep.population).seeds.push_back(Seed{20.5, 47.5, 0.0, 0.0, 0.5, kBeech, 0, 0.0, 0.0});
  tn::SeedFlight(deep.population, deep.cells, deep, 0);
  ASSERT_EQ(deep.population.seedsInFlight().size(), 1u);
  EXPECT_EQ(deep.population.seedsInFlight()[0].floating, 1);
  EXPECT_GT(deep.population.seedsInFlight()[0].x, 20.5);  // carried by the flow (0.1 / 1 plus the wind)
  tn::SeedFlight(deep.population, deep.cells, deep, 0);
  tn::SeedFlight(deep.population, deep.cells, deep, 0);
  EXPECT_TRUE(deep.population.seedsInFlight().empty());
  EXPECT_EQ(deep.population.eventCounts()[tn::CountFloated], 1);
  EXPECT_EQ(deep.cells.reservoir, 0.5);
}

TEST(PlantSeedTiles, GenomesFollowTheKindAndTheUsersVariant) {
  EXPECT_EQ(tn::SeedTileGenome(4, 5, tn::kSeedTileAny, 0), 0u);
  for (int variant = 1; variant <= 4; ++variant) {
    EXPECT_EQ(PlantSpeciesOfGenome(tn::SeedTileGenome(4, 5, 2, variant)), variant - 1);  // beech .. maple
  }
  for (int variant = 1; variant <= 3; ++variant) {
    EXPECT_EQ(PlantSpeciesOfGenome(tn::SeedTileGenome(4, 5, 3, variant)), 4 + variant);  // spruce .. pine
  }
  for (int variant = 1; variant <= 6; ++variant) {
    const uint32_t g = tn::SeedTileGenome(7, 2, 5, variant);
    EXPECT_EQ(PlantSpeciesOfGenome(g), 8);
    EXPECT_EQ(int((g >> 4) % 6) + 1, variant);
  }
  EXPECT_EQ(PlantSpeciesOfGenome(tn::SeedTileGenome(7, 2, 4, 2)), 4);
  // Without a variant: a genome of the group; the flowers' from the position hash.
  EXPECT_EQ(PlantSpeciesTable[PlantSpeciesOfGenome(tn::SeedTileGenome(9, 9, 3, 0))].group, PlantConifer);
  EXPECT_EQ(tn::SeedTileGenome(9, 9, 5, 0), (positionHash(9, 9) & 0xfffffu) | 0xf1a00000u);
  tn::SeedTileGenomeCache cache;
  EXPECT_EQ(cache.genome(4, 5, 2, 3), tn::SeedTileGenome(4, 5, 2, 3));
  EXPECT_EQ(cache.genome(4, 5, 2, 3), tn::SeedTileGenome(4, 5, 2, 3));
  EXPECT_EQ(cache.genome(4, 5, 3, 3), tn::SeedTileGenome(4, 5, 3, 3));
}

}  // namespace
