// The flow's numbers on small worlds: sideways shares, settling, rising, remnants, confined cells.
#include <gtest/gtest.h>

#include <random>

#include "FlowWorld.h"
#include "world/flow/HeadKernels.h"
#include "world/flow/HorizontalFlowKernels.h"
#include "world/flow/cells/CellPhasePass.h"
#include "world/flow/head/HeadPass.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// The floor in row 20 lets the cell at (10, 19) lose water only sideways: 1.0 gives 0.2 to the
// left and 0.2 to the right, which leaves 0.6.
TEST(HorizontalFlow, FullCellBetweenDryCellsGivesAFifthToEachSideInTheFirstTick) {
  FlowCore w(4, 4);
  w.solid(0, 32, 20, 21);
  w.water(10, 19, 1.0f);
  w.ticks(1);
  EXPECT_EQ(w.mass(9, 19), 0.2f);
  EXPECT_EQ(w.mass(11, 19), 0.2f);
  EXPECT_NEAR(w.mass(10, 19), 0.6, 1e-7);
  EXPECT_EQ(CoreOf(w.core()).wetFlags[19][9], 1);
  // A face is stored under the cell on its left, and flow to the right is positive. Index 10 is
  // therefore the outflow to cell 11, and index 9 the outflow to cell 9, with a minus sign.
  EXPECT_EQ(CoreOf(w.core()).horizontalFlux[19][10], 0.2f);
  EXPECT_EQ(CoreOf(w.core()).horizontalFlux[19][9], -0.2f);
}

// A blocked side does not pass its share to the other: with cell 11 solid, cell 9 still gets 0.2,
// no more.
TEST(HorizontalFlow, SolidFacesAndDryFacesCarryNothing) {
  FlowCore w(4, 4);
  w.solid(0, 32, 20, 21);
  w.solid(11, 12, 19, 20);
  w.water(10, 19, 1.0f);
  w.ticks(1);
  EXPECT_EQ(CoreOf(w.core()).horizontalFlux[19][10], 0.0f);  // against the solid cell
  EXPECT_EQ(CoreOf(w.core()).horizontalFlux[19][2], 0.0f);   // between two dry cells
  EXPECT_EQ(w.mass(12, 19), 0.0f);
  EXPECT_EQ(w.mass(9, 19), 0.2f);
}

// A one-cell shaft: walls left and right, a floor below, so only vertical moves happen.
FlowCore Shaft(float upper, float lower) {
  // Rows 10 to 19 of column 10 stay open and the floor is row 20, so `upper` lies in row 18
  // directly on `lower` in row 19.
  FlowCore w(4, 4);
  w.solid(9, 10, 10, 20);
  w.solid(11, 12, 10, 20);
  w.solid(9, 12, 20, 21);
  w.water(10, 18, upper);
  w.water(10, 19, lower);
  return w;
}

TEST(CellPhase, FullCellSinksIntoHalfCellByThreeQuartersOfTheRoom) {
  FlowCore w = Shaft(1.0f, 0.5f);
  w.ticks(1);
  // At rest the lower cell holds 1 + 0.02 times the upper one. With 1.5 in both, that gives lower
  // = (1 + 0.02 * 1.5) / 1.02 = 1.03 / 1.02, about 1.0098. One tick moves three quarters of the
  // missing 0.5098, about 0.382, so the cells end near 0.882 and 0.618.
  const double move = 0.75 * (1.03 / 1.02 - 0.5);
  EXPECT_NEAR(w.mass(10, 19), 0.5 + move, 1e-6);
  EXPECT_NEAR(w.mass(10, 18), 1.0 - move, 1e-6);
}

TEST(CellPhase, CompressedCellRisesIntoTheCellAbove) {
  FlowCore w = Shaft(0.3f, 1.2f);
  w.ticks(1);
  // The pair again holds 1.5, so the lower cell's resting mass is the same 1.0098. Of its surplus
  // of 0.1902 three quarters go up, about 0.143, which leaves about 1.057 below and 0.443 above.
  const double rise = 0.75 * (1.2 - 1.03 / 1.02);
  EXPECT_NEAR(w.mass(10, 19), 1.2 - rise, 1e-6);
  EXPECT_NEAR(w.mass(10, 18), 0.3 + rise, 1e-6);
}

TEST(CellPhase, CellBelowOneNeverRisesUnderAnOpenCell) {
  FlowCore w = Shaft(0.3f, 0.9f);
  w.ticks(1);
  EXPECT_GT(w.mass(10, 19), 0.9f);  // it only takes what sinks from above
  EXPECT_NEAR(double(w.mass(10, 19)) + w.mass(10, 18), 1.2, 1e-6);
}

// The lower cell has exactly the 1.02 that a full cell above it calls for, so neither sinking nor
// rising has anything to move, even over ten ticks.
TEST(CellPhase, StackAtRestStaysPut) {
  FlowCore w = Shaft(1.0f, 1.0f + 0.02f * 1.0f);
  w.ticks(10);
  EXPECT_NEAR(w.mass(10, 18), 1.0, 1e-5);
  EXPECT_NEAR(w.mass(10, 19), 1.02, 1e-5);
}

// The remnant has two wet neighbours, one below and one to the left. The cell below gets the whole
// amount and the left one keeps exactly 1.0, so the remnant is not shared out.
TEST(CellPhase, RemnantJoinsTheWetCellBelowFirst) {
  FlowCore w(4, 4);
  w.water(10, 19, 0.00005f);
  w.water(10, 20, 1.0f);
  w.water(9, 19, 1.0f);
  // Only the merge runs here, not a tick. Its result is therefore read from the next masses and
  // next wet flags, which no phase has yet turned into the current ones.
  w.core().rebuildChunkActivity();
  tn::CellPhasePass::mergeDroplet(w.core(), 10, 19);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[19][10], 0.0f);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[20][10], 1.0f + 0.00005f);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[19][9], 1.0f);
  EXPECT_EQ(CoreOf(w.core()).wetFlagsNext[19][10], 0);
}

// Without a target the water must not vanish: the mass stays in the cell although its next wet
// flag is 0. A cell that is not flagged wet can thus still hold water that counts in the total.
TEST(CellPhase, RemnantWithoutWetNeighbourStays) {
  FlowCore w(4, 4);
  w.water(10, 19, 0.00005f);
  w.water(12, 19, 1.0f);  // not a direct neighbour
  w.core().rebuildChunkActivity();
  tn::CellPhasePass::mergeDroplet(w.core(), 10, 19);
  EXPECT_EQ(CoreOf(w.core()).cellMassNext[19][10], 0.00005f);
  EXPECT_EQ(CoreOf(w.core()).wetFlagsNext[19][10], 0);
}

// The row between ceiling 15 and floor 17 is one cell high. The limit of one half is inclusive:
// 0.5 is confined and 0.49 is not.
TEST(ConfinedCells, HalfFullCellUnderACeilingIsConfined) {
  struct Case {
    float mass;
    uint8_t confined;
  };
  for (Case c : {Case{0.5f, 1}, Case{0.49f, 0}, Case{1.0f, 1}}) {
    FlowCore w(4, 4);
    w.solid(0, 32, 15, 16);
    w.solid(0, 32, 17, 18);
    w.water(10, 16, c.mass);
    w.ticks(1);
    EXPECT_EQ(CoreOf(w.core()).confinedFlags[16][10], c.confined) << c.mass;
  }
}

// Row 0 has no row above it that could serve as a ceiling, so even a full cell on a solid floor
// stays unconfined.
TEST(ConfinedCells, RowZeroIsNeverConfined) {
  FlowCore w(4, 4);
  w.solid(0, 32, 1, 2);
  w.water(10, 0, 1.0f);
  w.ticks(1);
  EXPECT_EQ(CoreOf(w.core()).confinedFlags[0][10], 0);
}

// The phases are called one by one, because a full tick would go on to move the water and the
// masses would no longer match the head values checked here.
TEST(ConfinedCells, TopOfAConfinedColumnLearnsTheLevelOfItsBottom) {
  FlowCore w(4, 4);
  w.solid(9, 12, 15, 16);   // ceiling
  w.solid(9, 10, 16, 20);   // walls
  w.solid(11, 12, 16, 20);
  w.solid(9, 12, 20, 21);   // floor
  const float masses[4] = {1.0f, 1.05f, 1.1f, 1.2f};
  for (int i = 0; i < 4; ++i) w.water(10, 16 + i, masses[i]);
  WaterCore& core = w.core();
  core.rebuildChunkActivity();
  core.computeHead();
  core.horizontalPhase();
  for (int y = 16; y < 20; ++y) EXPECT_EQ(CoreOf(core).confinedFlags[y][10], 1) << y;
  // The level at the bottom is the weight resting on the cell, its own mass and the compression
  // below it.
  const float level = (CoreOf(core).weightAbove[19][10] + masses[3]) + CoreOf(core).compressionBelow[19][10];
  // Going up the three rows from 19 to 16 takes 1.02 off the level per row; the top cell's own
  // mass and compression come off next, and a negative rest becomes 0. The comparison is exact, so
  // the order of the float operations matters.
  const float expected =
      std::max(0.0f, ((level - 1.02f * 3.0f) - masses[0]) - CoreOf(core).compressionBelow[16][10]);
  EXPECT_EQ(CoreOf(core).weightAbove[16][10], expected);
  EXPECT_GT(expected, 0.0f);
}

TEST(HeadComputation, StillColumnCountsCellsAndWeighsWhatRestsOnIt) {
  // Rows 28..31 close a chunk row, whose last row keeps its weights for the next one.
  FlowCore w(4, 5);
  w.solid(9, 10, 24, 32);
  w.solid(11, 12, 24, 32);
  w.solid(9, 12, 32, 33);
  // Each cell gets 1 + 0.02 times the one above: 1, 1.02, 1.0204 and about 1.0204. No cell holds
  // more than its load calls for, which is why the compression below must come out as 0.
  float m = 1.0f;
  for (int y = 28; y < 32; ++y) {
    w.water(10, y, m);
    m = 1.0f + 0.02f * m;
  }
  WaterCore& core = w.core();
  core.rebuildChunkActivity();
  core.computeHead();
  core.horizontalPhase();
  for (int y = 28; y < 32; ++y) {
    EXPECT_EQ(CoreOf(core).cellsBelow[y][10], float(31 - y)) << y;
    EXPECT_NEAR(CoreOf(core).compressionBelow[y][10], 0.0, 1e-6) << y;
  }
  // Row 31 carries the three cells above it, about 3.0404 in all, without its own mass.
  EXPECT_NEAR(CoreOf(core).weightAbove[31][10], double(w.mass(10, 28)) + w.mass(10, 29) + w.mass(10, 30), 1e-5);
  EXPECT_EQ(CoreOf(core).cellsAbove[31][10], 3.0f);
  // Every cell of a column of n cells conducts min(0.2, 0.3 / n).
  for (int y = 28; y < 32; ++y) {
    float weight, count, head, conductance;
    // The count passed in belongs to the cell above, so it excludes that cell. In row 30 it is 1:
    // with the cell above, the cell itself and the one below, that makes 4, and 0.3 / 4 = 0.075 is
    // below the cap of 0.2.
    const float countAbove = float(std::max(0, y - 29));
    tn::HeadChainCell(w.mass(10, y - 1), 0.0f, countAbove, false, w.mass(10, y), false,
                      CoreOf(core).cellsBelow[y][10], CoreOf(core).compressionBelow[y][10], 0.3f, weight, count,
                      head, conductance, [] { return false; });
    EXPECT_FLOAT_EQ(conductance, 0.3f / 4.0f) << y;
  }
}

}  // namespace

namespace {

// The word-wise test of a wide surface and the cell-by-cell walk agree on random rows.
TEST(HeadComputation, WideSurfaceTestsAgreeOnRandomRows) {
  // 64 cells span four chunks, so the walk meets chunk boundaries as well as both ends of the
  // grid.
  FlowCore w(8, 2);
  WaterCore& core = w.core();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int round = 0; round < 200; ++round) {
    for (int x = 0; x < core.gridWidth(); ++x) {
      const float r = u(rng);
      CoreOf(core).cellMass[3][x] = r < 0.3f ? 0.0f : r < 0.35f ? 0.00005f : u(rng);
      // The snapshot and the map's own cell kinds are drawn independently, so a test that read the
      // wrong one of the two would soon disagree with the other.
      CoreOf(core).cellKindSnapshot[3][x] = u(rng) < 0.1f ? 1 : 0;
      w.map->cellKind[w.map->cellIndex(x, 3)] = u(rng) < 0.1f ? 1 : 0;
    }
    for (size_t c = 0; c < CoreOf(core).chunkActivity.marks.size(); ++c)
      CoreOf(core).chunkActivity.marks[c] = u(rng) < 0.5f ? 1 : 0;
    for (int x = 0; x < core.gridWidth(); ++x)
      ASSERT_EQ(tn::HeadPass::isWideSurface(core, x, 3), tn::HeadPass::isWideSurfaceNearEdge(core, x, 3))
          << "round " << round << " x " << x;
  }
}

// The column pass asks its wide-surface question block by block from bit masks made once a block: on
// random rows it continues the same chains as the one-cell rule with the cell-by-cell walk.
TEST(HeadComputation, ColumnPassContinuesChainsAsTheOneCellRuleOnRandomRows) {
  FlowCore w(16, 2);  // 128 x 16 cells, one chunk row: the row below is in the same chunk row
  WaterCore& core = w.core();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  int continued = 0;
  for (int round = 0; round < 100; ++round) {
    for (int y : {3, 4}) {
      for (int x = 0; x < core.gridWidth(); ++x) {
        const float r = u(rng);
        // A good third of the cells are exactly full, so that many partial cells in row 3 have a
        // full cell below or beside them.
        CoreOf(core).cellMass[y][x] = r < 0.2f ? 0.0f : r < 0.25f ? 0.00005f : r < 0.6f ? 1.0f : u(rng);
        CoreOf(core).cellKindSnapshot[y][x] = u(rng) < 0.1f ? 1 : 0;
        w.map->cellKind[w.map->cellIndex(x, y)] = u(rng) < 0.1f ? 1 : 0;
        CoreOf(core).cellsBelow[y][x] = float(int(4.0f * u(rng)));
        CoreOf(core).compressionBelow[y][x] = 0.05f * u(rng);
      }
    }
    for (size_t c = 0; c < CoreOf(core).chunkActivity.marks.size(); ++c)
      CoreOf(core).chunkActivity.marks[c] = u(rng) < 0.5f ? 1 : 0;
    // The pass writes row 3 and takes row 4 as its input. Row 4 is still unchanged afterwards, so
    // the one-cell rule below can work from the same numbers.
    tn::HeadPass::columnRow(core, 3, 0, core.gridWidth());
    for (int x = 0; x < core.gridWidth(); ++x) {
      float count, compression;
      HeadColumnCell(CoreOf(core).cellMass[3][x], CoreOf(core).cellMass[4][x], CoreOf(core).cellsBelow[4][x],
                     CoreOf(core).compressionBelow[4][x], CoreOf(core).cellKindSnapshot[3][x] != 0,
                     CoreOf(core).cellKindSnapshot[4][x] != 0, count, compression,
                     [&] { return tn::HeadPass::isWideSurfaceNearEdge(core, x, 3); });
      ASSERT_EQ(CoreOf(core).cellsBelow[3][x], count) << "round " << round << " x " << x;
      ASSERT_EQ(CoreOf(core).compressionBelow[3][x], compression) << "round " << round << " x " << x;
      continued += CoreOf(core).cellMass[3][x] < 0.99f && count > 0.0f;
    }
  }
  EXPECT_GT(continued, 500);  // partial cells continue chains, so the question was asked and answered yes
}

}  // namespace
