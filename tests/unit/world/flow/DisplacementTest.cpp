// Water leaves a cell that became solid: to its nearest open cells, or as a drop from its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EveryThreadCount.h"
#include "FlowWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

double GridWater(const WaterCore& core) {
  double total = 0.0;
  for (int y = 0; y < core.gridHeight(); ++y)
    for (int x = 0; x < core.gridWidth(); ++x) total += CoreOf(core).cellMass[y][x];
  return total;
}

// Water in cell (10, 10), which then turns solid; the chunk is marked by the next rebuild.
template <class World>
World CoveredIn(float water) {
  World w(4, 4);
  w.water(10, 10, water);
  w.solid(10, 11, 10, 11);
  return w;
}
FlowCore Covered(float water) { return CoveredIn<FlowCore>(water); }

void Displace(FlowCore& w) {
  w.core().rebuildChunkActivity();
  w.core().displaceFromSolidCells();
}

TEST(Displacement, OnlyOpenDirectNeighbourTakesEverything) {
  FlowCore w = Covered(0.9f);
  w.solid(9, 10, 10, 11);
  w.solid(11, 12, 10, 11);
  w.solid(10, 11, 11, 12);
  CoreOf(w.core()).cellMassNext[9][10] = 0.7f;  // whatever the next mass was before
  Displace(w);
  EXPECT_EQ(w.mass(10, 9), 0.9f);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[9][10], 0.9f);
  EXPECT_EQ(CoreOf(w.core()).wetFlags[9][10], 1);
  EXPECT_EQ(w.mass(10, 10), 0.0f);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[10][10], 0.0f);
  EXPECT_EQ(CoreOf(w.core()).wetFlags[10][10], 0);
}

TEST(Displacement, ThreeOpenNeighboursShareInThirdsAndDiagonalsWait) {
  FlowCore w = Covered(0.9f);
  w.solid(10, 11, 11, 12);
  const double before = GridWater(w.core());
  Displace(w);
  const float third = 0.9f / 3.0f;
  EXPECT_EQ(w.mass(10, 9), third);  // above, left, right in this order; the last takes the rest
  EXPECT_EQ(w.mass(9, 10), third);
  EXPECT_EQ(w.mass(11, 10), float(double(0.9f) - 2.0 * double(third)));
  EXPECT_EQ(w.mass(9, 9), 0.0f);
  EXPECT_NEAR(GridWater(w.core()) + CoreOf(w.core()).waterBooks.pendingRounding, before, 1e-12);
}

// One unit in thirds: the last cell gets 1 minus the two thirds the others received, and nothing is
// left over for the rounding store.
TEST(Displacement, ThirdsOfOneUnitPlaceEverything) {
  FlowCore w = Covered(1.0f);
  w.solid(10, 11, 11, 12);
  const double roundingBefore = CoreOf(w.core()).waterBooks.pendingRounding;
  Displace(w);
  EXPECT_EQ(w.mass(10, 9), 0.33333334f);
  EXPECT_EQ(w.mass(9, 10), 0.33333334f);
  EXPECT_EQ(w.mass(11, 10), 0.33333331f);
  EXPECT_EQ(CoreOf(w.core()).waterBooks.pendingRounding, roundingBefore);
}

TEST(Displacement, NearestRingIsSearchedWhenNoNeighbourIsOpen) {
  FlowCore w = Covered(0.8f);
  w.solid(9, 12, 9, 12);  // a 3 x 3 block: the ring of distance 2 is open
  Displace(w);
  // Ring 2 row by row from the top: (8,8), (9,8), (10,8), (11,8) are the first four.
  const float quarter = 0.8f / 4.0f;
  for (int x = 8; x < 11; ++x) EXPECT_EQ(w.mass(x, 8), quarter) << x;
  EXPECT_EQ(w.mass(11, 8), float(double(0.8f) - 3.0 * double(quarter)));
  EXPECT_EQ(w.mass(12, 8), 0.0f);
}

// The whole tick: the weather takes the water as a falling drop.
TEST(Displacement, NoOpenCellWithinTwelveRingsDropsTheWater) {
  FlowWorld w = CoveredIn<FlowWorld>(0.8f);
  w.solid(0, 32, 0, 32);
  w.ca->core.rebuildChunkActivity();
  w.ca->displaceFromSolidCells();
  ASSERT_EQ(tn::test::WeatherOf(w.ca->weather).drops.size(), 1u);
  const FallingDrop& drop = tn::test::WeatherOf(w.ca->weather).drops[0];
  EXPECT_EQ(drop.water, double(0.8f));
  EXPECT_EQ(drop.x, 10.5);
  EXPECT_EQ(drop.y, 10.5);
  EXPECT_EQ(drop.vx, 0.0);
  EXPECT_EQ(drop.vy, 0.5);
  EXPECT_EQ(drop.splash + drop.drip + drop.forming + drop.snow, 0);
  EXPECT_EQ(w.mass(10, 10), 0.0f);
  EXPECT_GE(CoreOf(w.ca->core).chunkActivity.maxFlux[w.chunkOf(10, 10)], 0.8f);
}

TEST(Displacement, TargetsInUnmarkedChunksAreNotUsed) {
  FlowCore w(6, 2);
  w.water(15, 5, 0.6f);
  w.solid(15, 16, 5, 6);
  w.solid(14, 15, 5, 6);
  w.solid(15, 16, 4, 5);
  w.solid(15, 16, 6, 7);
  CoreOf(w.core()).chunkActivity.edges[0] = 0;  // keep the right chunk unmarked
  Displace(w);
  EXPECT_EQ(w.mass(16, 5), 0.0f);
  EXPECT_GT(w.mass(13, 5) + w.mass(14, 4) + w.mass(14, 6) + w.mass(13, 4), 0.0f);
}

TEST(Displacement, TileOverABasinPushesItsWaterOutInTheNextTick) {
  FlowCore w(4, 4);
  tn::InstallBlockShapes(*w.map);
  w.core().wakeEditedChunks();
  for (int x = 8; x < 16; ++x) w.water(x, 20, 1.0f);
  w.map->putTile(1, 2, TileStone, 0);  // covers cells 8..15 x 16..23
  const double before = w.waterTotal();
  w.ticks(1);
  for (int x = 8; x < 16; ++x) EXPECT_EQ(w.mass(x, 20), 0.0f) << x;
  EXPECT_NEAR(w.waterTotal(), before, 1e-9);
}

// A lake over many chunk rows with every third cell of some rows turned solid: neighbouring solid cells
// share open targets, so the order in which they give their water shows in the floats.
FlowCore StripedLake() {
  FlowCore w(48, 16);
  w.box(4, 380, 8, 120);
  for (int y = 20; y < 120; ++y)
    for (int x = 5; x < 380; ++x) w.water(x, y, 0.3f + 0.01f * float((x * 7 + y) % 13));
  for (int y = 24; y < 118; y += 5)
    for (int x = 6 + y % 3; x < 378; x += 3) w.solid(x, x + 1, y, y + 1);
  return w;
}

TEST(Displacement, TheSearchFindsWhatTheCellRuleFinds) {
  // Solid, ice and open cells with water (+0, -0 and NaN among it), dirt in every layer (-0 and a
  // little below 0 among it) and deposit, in a chunk with a dirt record and in one without; the
  // search takes eight cells at a time where it can, and must find exactly the cells the rule for
  // one cell finds, in the order of the row; a chunk's row of open cells is passed over at once, and
  // the last chunk is eight cells wide.
  FlowCore w(5, 2);  // 40 x 16 cells, three chunks
  WaterCore& core = w.core();
  CoreOf(core).chunkActivity.marks[0] = CoreOf(core).chunkActivity.marks[1] = CoreOf(core).chunkActivity.marks[2] = 1;
  const float masses[] = {0.0f, -0.0f, 0.4f, 0.0f, std::nanf(""), 1e-30f, 0.0f};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t r = next();
      const bool openRow = y % 5 == 2 && x < 16;
      CoreOf(core).cellKindSnapshot[y][x] = uint8_t(r % 3 == 0 || openRow ? 0 : r % 5 == 0 ? 2 : 1);
      CoreOf(core).cellMass[y][x] = masses[next() % 7];
      if (x >= 16) continue;  // the right chunk has no dirt record
      DirtChunk& dirt = CoreOf(core).dirtStore.chunkAt(x, y);
      const int i = tn::DirtStore::cellIndex(x, y);
      const uint32_t d = next() % 9;
      if (d < DirtLayerCount) dirt.amount[d][i] = 0.25f;
      if (d == 4) dirt.deposit[i] = 0.5f;
      if (d == 5) dirt.amount[DirtMud][i] = -0.0f;
      if (d == 6) dirt.amount[DirtOrganic][i] = -1e-9f;  // a rounding left below 0 still counts
    }
  }
  int found = 0;
  for (int y = 0; y < 16; ++y) {
    std::vector<FoundCell> cells;
    tn::DisplacementPass::findCells(core, y, 0, 40, cells);
    std::vector<int> columns, expected;
    for (const FoundCell& cell : cells) columns.push_back(cell.column);
    for (int x = 0; x < 40; ++x) {
      if (CoreOf(core).cellKindSnapshot[y][x] &&
          (CoreOf(core).cellMass[y][x] > 0.0f || tn::DisplacementPass::cellHoldsDirt(core, x, y)))
        expected.push_back(x);
    }
    EXPECT_EQ(columns, expected) << "row " << y;
    found += int(columns.size());
  }
  EXPECT_GT(found, 50);  // the pattern gives the search something to find
}

TEST(Displacement, EveryThreadCountGivesTheSameWorld) {
  const double before = StripedLake().waterTotal();
  ExpectTheSameWorldOnEveryThreadCount(StripedLake, 3, 3, [&](const FlowCore& single, int tick) {
    if (tick < 3) return;
    EXPECT_EQ(single.mass(9, 24), 0.0f);  // a solid cell gave its water away
    EXPECT_NEAR(single.waterTotal(), before, 1e-6);
  });
}

}  // namespace
