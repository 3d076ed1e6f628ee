// A seed tile in a running world: its seed germinates in a watered well, grows into a tree over simulated
// days, reports its tile used, and the water balance stays closed while it drinks and transpires.
#include <gtest/gtest.h>

#include <cmath>

#include "SimWorld.h"
#include "ecology/plants/PlantShapes.h"
#include "world/map/TileKind.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/state/WaterStatistics.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

namespace {

// 12 x 8 tiles: earth in rows 6 and 7, a stone well around tile (5, 5) with a broadleaf seed tile in it.
struct Garden {
  tn::test::SimWorld w{12, 8, tn::InstallBlockShapes};
  Simulation& ca = *w.ca;

  Garden() {
    for (int tx = 0; tx < 12; ++tx) {
      w.map->placeTile(tx, 6, TileEarth, 0);
      w.map->placeTile(tx, 7, TileEarth, 0);
    }
    w.map->placeTile(4, 5, TileStone, 0);
    w.map->placeTile(6, 5, TileStone, 0);
    w.map->placeTile(5, 5, TileSeedDeciduous, 0);
    ca.setSeedVariant(5, 5, 1);  // beech
    ca.setYearFraction(0.3);
    ca.setTimeStep(100.0);
    ca.resetWaterBaseline();
  }
  // Keeps the bottom two rows of the well full from the reservoir, booked exactly.
  void water() {
    for (int y = 46; y < 48; ++y) {
      for (int x = 40; x < 48; ++x) {
        const float old = CoreOf(ca.core).cellMass[y][x];
        if (old >= 1.0f) continue;
        CoreOf(ca.core).cellMass[y][x] = CoreOf(ca.core).cellMassNext[y][x] = 1.0f;
        CoreOf(ca.core).wetFlags[y][x] = CoreOf(ca.core).wetFlagsNext[y][x] = 1;
        ca.core.addToReservoir(-(1.0 - double(old)));
        CoreOf(ca.core).chunkActivity.wake(x, y);
      }
    }
  }
  WaterStatistics stats() {
    WaterStatistics s;
    ca.statistics(s);
    return s;
  }
};

TEST(SeedTileGrowth, ASeedTileGrowsIntoATreeOverDays) {
  Garden g;
  g.ca.step();
  ASSERT_EQ(g.ca.plants.records().size(), 1u);
  const Plant& seed = g.ca.plants.records()[0];
  EXPECT_EQ(seed.isSeed, 1);
  EXPECT_EQ(seed.seedTile, 1);
  EXPECT_EQ(seed.species(), 0);  // the chosen beech

  const int ticksPerDay = int(DayUnits / 100.0);
  for (int tick = 0; tick < 4 * ticksPerDay; ++tick) {
    g.water();
    g.ca.step();
  }
  // The tree stays first in the list; by the late summer of this short year it has thrown seeds.
  ASSERT_GE(g.ca.plants.records().size(), 1u);
  const Plant& tree = g.ca.plants.records()[0];
  EXPECT_EQ(tree.isSeed, 0);
  EXPECT_GE(tree.grown(), 0.999);
  EXPECT_GT(tree.age, 3 * DayUnits);
  int wood = 0, leaves = 0;
  for (int j = 0; j < tree.shape().count; ++j) {
    if (tree.shapeCells[j] <= 0.0) continue;
    (tree.shape().cells[j].part == 0 ? wood : leaves) += 1;
  }
  EXPECT_GE(wood, 2);
  EXPECT_GE(leaves, 2);
  std::vector<SeedTileEvent> events;
  g.ca.takeEvents(events);
  EXPECT_EQ(events, (std::vector<SeedTileEvent>{{5, 5}}));
  std::vector<PlantMarkView> marks;
  g.ca.copyPlantMarks(marks);
  ASSERT_GE(marks.size(), 1u);
  EXPECT_GE(marks[0].heightTiles, 3);

  const WaterStatistics s = g.stats();
  EXPECT_GT(s.plantWater, 40.0);
  EXPECT_NEAR(Unexplained(s), 0.0, 1e-6);
  std::string info;
  ASSERT_TRUE(g.ca.cellInfo(44, 40, info));
  EXPECT_NE(info.find("Pflanze: Buche ("), std::string::npos) << info;
  EXPECT_NE(info.find("  Wurzel: Wasser 1.0"), std::string::npos) << info;
}

}  // namespace

// At the plant limit a new seed tile waits for its plant; once a plant leaves, the tile gets it in the same
// tick, with no map edit to trigger it.
TEST(SeedTileGrowth, ASeedTileAtThePlantLimitGetsItsPlantWhenRoomFreesUp) {
  Garden g;
  for (int i = 0; i < PlantPopulation::PlantLimit; ++i) {
    Plant& p = tn::test::PlantsOf(g.ca.plants).plants.emplace_back();
    p.tileX = 1 + i % 3, p.tileY = 5, p.isSeed = 1;  // lying seeds on the earth, left of the well
  }
  auto onTheTile = [&g] {
    for (const Plant& p : g.ca.plants.records())
      if (p.tileX == 5 && p.tileY == 5) return true;
    return false;
  };
  g.ca.step();
  ASSERT_EQ(g.ca.plants.records().size(), size_t(PlantPopulation::PlantLimit));
  EXPECT_FALSE(onTheTile());
  g.ca.step();
  EXPECT_FALSE(onTheTile());
  tn::test::PlantsOf(g.ca.plants).plants[0].removeMark = 1;  // a mouse ate a seed
  g.ca.step();
  EXPECT_TRUE(onTheTile());
  EXPECT_EQ(g.ca.plants.records().size(), size_t(PlantPopulation::PlantLimit));
}
