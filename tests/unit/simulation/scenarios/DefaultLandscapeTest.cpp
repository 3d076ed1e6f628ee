// The default landscape keeps its shape while it runs: the springs' surplus leaves through the lake's
// overflow shaft instead of spilling over the hills, and every unit of water stays accounted for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StateAccess.h"
#include "SimWorld.h"
#include "TileShapes.h"
#include "ecology/plants/PlantLife.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/SimCells.h"
#include "simulation/scenarios/ScenariosLandscape.h"
#include "world/state/WaterStatistics.h"

namespace tn::test {
namespace {

using Layout = DefaultLandscapeLayout;

// Water in the open cells right of the shaft's far wall, where the hills with their ponds begin.
double WaterBeyondTheOutlet(const Simulation& ca) {
  double water = 0.0;
  for (int y = 0; y < ca.core.gridHeight(); ++y)
    for (int x = 8 * (Layout::OverflowColumn + 2); x < ca.core.gridWidth(); ++x)
      if (CoreOf(ca.core).cellKind[y][x] == 0) water += CoreOf(ca.core).cellMass[y][x];
  return water;
}

// Water in the lake's columns at or above its lip (the top of the outlet's row).
double LakeWaterAboveTheLip(const Simulation& ca) {
  double water = 0.0;
  for (int y = 0; y < 8 * Layout::LakeLevelRow; ++y)
    for (int x = 8 * Layout::LakeLeft; x < 8 * (Layout::LakeRight + 1); ++x) water += CoreOf(ca.core).cellMass[y][x];
  return water;
}

// Water on its way down the shaft, below the lake's floor: in its cells and in drops falling through it.
double WaterInTheShaft(const Simulation& ca) {
  const int top = 8 * 40, left = 8 * Layout::OverflowColumn, right = left + 8;
  double water = 0.0;
  for (int y = top; y < ca.core.gridHeight(); ++y)
    for (int x = left; x < right; ++x) water += CoreOf(ca.core).cellMass[y][x];
  for (const FallingDrop& drop : tn::test::WeatherOf(ca.weather).drops)
    if (drop.life >= 0 && drop.y >= top && drop.x >= left && drop.x < right) water += drop.water;
  return water;
}

double LakeWater(const Simulation& ca) {
  double water = 0.0;
  for (int y = 8 * Layout::LakeLevelRow; y < ca.core.gridHeight(); ++y)
    for (int x = 8 * Layout::LakeLeft; x < 8 * (Layout::LakeRight + 1); ++x) water += CoreOf(ca.core).cellMass[y][x];
  return water;
}

// The lake starts full to the outlet's lip, so the springs' inflow spills at once: once what leaves
// through the shaft matches what the springs bring, the lake holds its level, and an hour of running
// is this state repeated. The test runs until the outflow has settled and then watches a stretch.
// The outflow has settled after about 12000 ticks (the lake then holds 8002 units, 276 of them on
// their way down the shaft); the watch is long enough for the pump's hose loop to come round.
constexpr int kSettle = 14000, kWatch = 2000;
// Spilling needs a head of water over the lip, but less than a tile: below the stream bed's top.
constexpr double kWaterAboveLip = 8.0 * 8.0 * (Layout::LakeRight - Layout::LakeLeft + 1);
constexpr double kLakeDrift = 5.0;
// The water beyond the outlet is counted every few ticks (the count walks most of the grid): water that
// spilled onto the hills lies there far longer than that.
constexpr int kSpillCheckTicks = 16;

TEST(DefaultLandscape, TheLakeKeepsToItsBanksAndTheSurplusLeavesThroughTheShaft) {
  SimWorld w(1, 1, [](Map& map) { InstallGeneratedTileShapes(map); });
  Simulation& ca = *w.ca;
  BuildDefaultLandscape(*w.map, ca);
  ca.resetWaterBaseline();

  const double ponds = WaterBeyondTheOutlet(ca);
  ASSERT_GT(ponds, 0.0);
  for (int tick = 0; tick < kSettle; ++tick) ca.step();
  const double lakeSettled = LakeWater(ca);
  double passing = 0.0;
  for (int tick = 0; tick < kWatch; ++tick) {
    ca.step();
    if (tick % kSpillCheckTicks == 0 || tick + 1 == kWatch) {
      ASSERT_LE(WaterBeyondTheOutlet(ca), ponds) << "tick " << kSettle + tick;  // nothing spilled onto the hills
    }
    passing = std::max(passing, WaterInTheShaft(ca));
  }
  EXPECT_LT(LakeWaterAboveTheLip(ca), kWaterAboveLip);
  EXPECT_NEAR(LakeWater(ca), lakeSettled, kLakeDrift);
  EXPECT_GT(passing, 0.0);  // the surplus falls down the shaft

  WaterStatistics stats;
  ASSERT_TRUE(ca.statistics(stats));
  EXPECT_LT(std::fabs(Unexplained(stats)), 1e-6);
}

// Rain that falls anywhere runs downhill to a way out: every hollow of the surface (a run of columns lower
// than the ground on both sides) is a shaft or sinkhole open to the world's floor, or holds the lake or a
// pond, whose lip is the next column's ground and whose shaft follows it, or reaches the map's right edge,
// where the border takes the water. So no hollow fills with rain.
TEST(DefaultLandscape, EveryHollowDrainsThroughAShaft) {
  const int width = Layout::Width;
  int hollows = 0;
  for (int first = 1; first < width - 1;) {
    const int row = DefaultLandscapeSurface(first);
    int last = first;
    while (last + 1 < width && DefaultLandscapeSurface(last + 1) == row) ++last;
    const bool hollow = DefaultLandscapeSurface(first - 1) < row && (last + 1 >= width || DefaultLandscapeSurface(last + 1) < row);
    if (hollow) {
      ++hollows;
      bool drains = row == Layout::Height || last == width - 1 || (first >= Layout::LakeLeft && last <= Layout::LakeRight);
      for (const auto& pond : Layout::Ponds) {
        if (first == pond.first && last == pond.last) {
          drains = DefaultLandscapeSurface(pond.lipColumn()) == pond.row &&
                   DefaultLandscapeSurface(pond.shaftColumn()) == Layout::Height;
        }
      }
      EXPECT_TRUE(drains) << "hollow over columns " << first << ".." << last << " at row " << row;
    }
    first = last + 1;
  }
  EXPECT_GT(hollows, 5);
}

// The grown landscape: no plant stands in the lake or a pond or is flooded, and every plant stands on
// its column's ground.
TEST(DefaultLandscape, NoPlantStartsInStandingWater) {
  SimWorld w(1, 1, [](Map& map) { InstallGeneratedTileShapes(map); });
  Simulation& ca = *w.ca;
  BuildDefaultLandscape(*w.map, ca);
  GrowDefaultLandscape(*w.map, ca);
  ASSERT_GT(ca.plants.records().size(), 20u);
  SimCells cells(ca.core);
  for (const Plant& p : ca.plants.records()) {
    EXPECT_FALSE(IsPlantFlooded(p, cells)) << p.tileX;
    EXPECT_EQ(p.tileY + 1, DefaultLandscapeSurface(p.tileX)) << p.tileX;
    EXPECT_FALSE(p.tileX >= Layout::LakeLeft && p.tileX <= Layout::LakeRight) << p.tileX;
    for (const auto& pond : Layout::Ponds) EXPECT_FALSE(p.tileX >= pond.first && p.tileX <= pond.last) << p.tileX;
    EXPECT_LT(CoreOf(ca.core).cellMass[p.tileY * 8 + 7][p.tileX * 8 + 4], 0.3f)
        << p.tileX;  // no standing water at the root
  }
}

// The seed wind blows east: a tree west of the meadow's middle drops its seeds near itself (a heavy seed,
// or one that falls fast like a beech's), so that no tree seed flies on the wind over the lake onto the
// meadow; the trees whose seeds float far (birch, maple, the conifers) stand in the grove at its east end.
TEST(DefaultLandscape, NoTreeUpwindOfTheMeadowThrowsSeedsTheWindCarriesOntoIt) {
  constexpr double kFarFlyingFall = 0.05;  // cells a tick: a seed falling slower drifts tens of tiles
  SimWorld w(1, 1, [](Map& map) { InstallGeneratedTileShapes(map); });
  Simulation& ca = *w.ca;
  BuildDefaultLandscape(*w.map, ca);
  GrowDefaultLandscape(*w.map, ca);
  ca.step();  // the seed tiles' plants
  const int meadowMiddle = (Layout::MeadowFirst + Layout::MeadowLast) / 2;
  int westernTrees = 0, groveTrees = 0;
  for (const Plant& p : ca.plants.records()) {
    const PlantSpecies& species = PlantSpeciesTable[p.species()];
    if (species.group != PlantBroadleaf && species.group != PlantConifer) continue;
    if (p.tileX > meadowMiddle) {
      ++groveTrees;
      continue;
    }
    ++westernTrees;
    EXPECT_TRUE(species.heavySeed || species.seedFallSpeed >= kFarFlyingFall) << species.key << " at " << p.tileX;
  }
  EXPECT_EQ(westernTrees, 1);  // the beech on the hill top
  EXPECT_GE(groveTrees, 6);
}

// The hills beyond the meadow hold one row of earth, which dries in the sun between showers, over rock
// that soaks up nothing, and further on bare rock; the meadow keeps its three rows, where roots and
// burrows reach. The surface earth is what the walkers count as their room: enough for every kind to
// arrive when it has died out (foxes need 240 tiles), not so much that the foxes breed beyond five
// (tiles / 80 + 2).
TEST(DefaultLandscape, TheHillsCarryOneRowOfEarthThenBareRock) {
  SimWorld w(1, 1, [](Map& map) { InstallGeneratedTileShapes(map); });
  Simulation& ca = *w.ca;
  BuildDefaultLandscape(*w.map, ca);
  ca.rebuildSoil();
  int hillTiles = 0, hillColumns = 0, meadowTiles = 0;
  for (const SoilTile& tile : tn::test::SoilOf(ca.soil).soilTiles) {
    if (tile.tileX > Layout::MeadowLastColumn) {
      ++hillTiles;
      EXPECT_EQ(tile.tileY, DefaultLandscapeSurface(tile.tileX)) << tile.tileX;  // the top row only
      EXPECT_LE(tile.tileX, Layout::EarthedHillsLastColumn);
    }
    if (tile.tileX >= Layout::MeadowFirst && tile.tileX <= Layout::MeadowLast) ++meadowTiles;
  }
  for (int col = Layout::MeadowLastColumn + 1; col <= Layout::EarthedHillsLastColumn; ++col)
    hillColumns += DefaultLandscapeSurface(col) < Layout::Height ? 1 : 0;
  EXPECT_EQ(hillTiles, hillColumns);
  // Three rows under every column of the meadow but the shafts and the rock hollows of the ponds.
  int meadowColumns = 0;
  for (int col = Layout::MeadowFirst; col <= Layout::MeadowLast; ++col) {
    bool rock = DefaultLandscapeSurface(col) == Layout::Height;
    for (const auto& pond : Layout::Ponds) rock = rock || (pond.rock && col >= pond.first - 1 && col <= pond.lipColumn());
    meadowColumns += rock ? 0 : 1;
  }
  EXPECT_EQ(meadowTiles, 3 * meadowColumns);
  const int surface = int(ca.soil.openTopped().size());
  EXPECT_GE(surface, 240);
  EXPECT_LT(surface, 320);
}

}  // namespace
}  // namespace tn::test
