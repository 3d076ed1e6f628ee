// The tick: spring feeding, border phase, rounding booking, tenth ticks, timing and failure.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <stdexcept>
#include <vector>

#include "CoreWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// Sets the spring rate for one test and puts the start value back.
struct SourceRate {
  // The initializer saves g_sourceRate before the body overwrites it. The destructor puts it back
  // however the test ends, also on the early return of a failed ASSERT, so the rate does not leak
  // into later tests.
  explicit SourceRate(float rate) : saved(g_sourceRate) { g_sourceRate = rate; }
  ~SourceRate() { g_sourceRate = saved; }
  float saved;
};

// Row in the upper 32 bits, column in the lower: row 1, column 2 gives 0x100000002. The casts to
// uint32_t prevent sign extension; without them a column of -1 would set all the row bits too.
uint64_t PackTile(int column, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(column); }

// A world of tiles x 2 tiles with a spring in each of the first `springs` tiles of row 0.
CoreWorld SpringWorld(int springs) {
  CoreWorld w(springs, 2);
  for (int t = 0; t < springs; ++t) {
    w.map->setTile(t, 0, 26, 0);
    CoreOf(w.ca->core).tileLists.sourceTiles.push_back(PackTile(t, 0));
  }
  // Read after the setTile calls, so the hand-filled list carries the edit count of the finished
  // map.
  CoreOf(w.ca->core).tileLists.lastMapEdit = w.map->editCounter.load();
  return w;
}

}  // namespace

// The nozzles of tile 0 are cells 3 and 4 of its bottom row. The left one holds 0.9, so the full
// rate of 0.25 would bring it to 1.15; it takes only the missing tenth and stops at 1.
TEST(SpringFeeding, AlmostFullNozzleIsTopedUpToExactlyOne) {
  SourceRate rate(0.25f);
  CoreWorld w = SpringWorld(1);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellMass[7][3] = 0.9f;
  const double before = ca.core.books().reservoirTotal();
  ca.core.feedSprings();
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][3], 1.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMassNext[7][3], 1.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][4], 0.25f);  // the right nozzle gets the full rate
  // The reservoir pays exactly what the cells gain. 0.9f is not quite 0.9, so the float is widened
  // to double; a plain 0.9 would be off by about 2e-8 in an exact comparison.
  EXPECT_EQ(ca.core.books().reservoirTotal(), before - (1.0 - double(0.9f)) - 0.25);
  EXPECT_EQ(CoreOf(ca.core).wetFlags[7][3], 1);
  EXPECT_EQ(CoreOf(ca.core).wetFlagsNext[7][4], 1);
  ASSERT_EQ(CoreOf(ca.core).tileLists.sourceLevels.size(), 2u);
  // These are the levels from before the feeding, one per nozzle from left to right, not the
  // resulting ones.
  EXPECT_EQ(CoreOf(ca.core).tileLists.sourceLevels[0], 0.9f);
  EXPECT_EQ(CoreOf(ca.core).tileLists.sourceLevels[1], 0.0f);
}

// The reservoir holds 0.1, less than the rate of 0.25, so the first nozzle drains it and the other
// three stay dry. Cells 11 and 12 are the second tile's nozzles: 8 + 3 and 8 + 4.
TEST(SpringFeeding, ALastDropInTheReservoirGoesToTheFirstNozzleOnly) {
  SourceRate rate(0.25f);
  CoreWorld w = SpringWorld(2);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).waterBooks.reservoir = 0.1;
  // The total includes the compensation, so both parts are set to make it exactly 0.1.
  CoreOf(ca.core).waterBooks.reservoirCompensation = 0.0;
  ca.core.feedSprings();
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][3], float(0.1));
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][4], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][11], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][12], 0.0f);
  // float(0.1) is slightly more than 0.1, so the total ends at about -1.5e-9 instead of zero.
  EXPECT_LE(ca.core.books().reservoirTotal(), 0.0);
  EXPECT_EQ(ca.core.books().reservoirTotal(), 0.1 - double(float(0.1)));
}

// The first round has a rate of zero and an untouched reservoir, the second a rate of 0.25 and an
// empty reservoir: either one alone stops the feeding.
TEST(SpringFeeding, NothingFlowsWithoutRateOrReservoir) {
  for (float r : {0.0f, 0.25f}) {
    SourceRate rate(r);
    CoreWorld w = SpringWorld(1);
    Simulation& ca = *w.ca;
    if (r > 0.0f) CoreOf(ca.core).waterBooks.reservoir = 0.0;
    CoreOf(ca.core).cellMass[7][3] = 0.5f;
    const double before = ca.core.books().reservoirTotal();
    ca.core.feedSprings();
    EXPECT_EQ(CoreOf(ca.core).cellMass[7][3], 0.5f);
    EXPECT_EQ(CoreOf(ca.core).cellMass[7][4], 0.0f);
    EXPECT_EQ(ca.core.books().reservoirTotal(), before);
  }
}

// The feeding takes solidity from the kind snapshot, so setting that is enough. A nozzle already
// above 1 keeps its 1.2; it is not trimmed back to 1.
TEST(SpringFeeding, SolidAndFullNozzlesAreSkipped) {
  SourceRate rate(0.25f);
  CoreWorld w = SpringWorld(1);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).cellKindSnapshot[7][3] = 2;
  CoreOf(ca.core).cellMass[7][4] = 1.2f;
  const double before = ca.core.books().reservoirTotal();
  ca.core.feedSprings();
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][3], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[7][4], 1.2f);
  EXPECT_EQ(ca.core.books().reservoirTotal(), before);
}

TEST(BorderPhase, ActiveChunksLoseTheirEdgeWaterToTheReservoir) {
  CoreWorld w(4, 4);  // 32 x 32 cells, 2 x 2 chunks
  Simulation& ca = *w.ca;
  CoreOf(ca.core).chunkActivity.marks[0] = 1;  // only the top-left chunk
  struct Cell {
    int x, y;
    float water;
    bool leaves;
  } cells[] = {
      {0, 0, 0.5f, true},    // corner, counted once
      {3, 0, 0.25f, true},   // top row of the active chunk
      {0, 5, 0.125f, true},  // left column of the active chunk
      {20, 0, 0.75f, false}, // top row of an inactive chunk
      {31, 5, 1.0f, false},  // right column of an inactive chunk
      {5, 31, 0.3f, false},  // bottom row of an inactive chunk
      {5, 5, 0.9f, false},   // inside
  };
  double leaving = 0.0;
  for (const Cell& c : cells) {
    CoreOf(ca.core).cellMass[c.y][c.x] = c.water;
    // The same water goes into both grids because the border phase has to clear a leaving cell in
    // both.
    CoreOf(ca.core).cellMassNext[c.y][c.x] = c.water;
    if (c.leaves) leaving += c.water;
  }
  const double before = ca.core.books().reservoirTotal();
  ca.core.borderPhase();
  for (const Cell& c : cells) {
    EXPECT_EQ(CoreOf(ca.core).cellMass[c.y][c.x], c.leaves ? 0.0f : c.water) << c.x << "," << c.y;
    EXPECT_EQ(CoreOf(ca.core).cellMassNext[c.y][c.x], c.leaves ? 0.0f : c.water) << c.x << "," << c.y;
  }
  // 0.5 + 0.25 + 0.125 = 0.875 leaves. The corner lies in the top row and the left column; booked
  // twice, it would make 1.375.
  EXPECT_EQ(ca.core.books().reservoirTotal() - before, leaving);
}

// The last chunks begin at cell 16 and would reach 31, but the grid ends at 23, so the edge
// follows the grid's size and not the chunk's. Cell (22, 22) is one step inside and keeps its
// water.
TEST(BorderPhase, LastRowAndColumnOfActiveChunks) {
  CoreWorld w(3, 3);  // 24 x 24 cells: the last chunk row and column are cut by the edge
  Simulation& ca = *w.ca;
  CoreOf(ca.core).chunkActivity.marks.assign(CoreOf(ca.core).chunkActivity.marks.size(), 1);
  CoreOf(ca.core).cellMass[23][10] = 0.5f;
  CoreOf(ca.core).cellMass[12][23] = 0.5f;
  CoreOf(ca.core).cellMass[22][22] = 0.5f;
  ca.core.borderPhase();
  EXPECT_EQ(CoreOf(ca.core).cellMass[23][10], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[12][23], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[22][22], 0.5f);
}

// With no water in the cells, the pending 0.001 is all that moves: the reservoir goes from 2 to
// 2.001 and the booked sum from 0.5 to 0.501. Pending drops to zero, so the same rounding is not
// booked again.
TEST(BorderPhase, BooksTheFlowRoundingIntoTheReservoir) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).waterBooks.pendingRounding = 0.001;
  CoreOf(ca.core).waterBooks.bookedRounding = 0.5;
  CoreOf(ca.core).waterBooks.reservoir = 2.0;
  const uint32_t overlayTicks = CoreOf(ca.core).overlayStore.tickCounter;
  ca.core.borderPhase();
  EXPECT_EQ(CoreOf(ca.core).waterBooks.pendingRounding, 0.0);
  EXPECT_DOUBLE_EQ(CoreOf(ca.core).waterBooks.bookedRounding, 0.501);
  EXPECT_EQ(ca.core.books().reservoirTotal(), 2.0 + 0.001);
  EXPECT_EQ(CoreOf(ca.core).overlayStore.tickCounter, overlayTicks + 1);
}

// 31 ticks take in ticks 10, 20 and 30 and the tick after each. Clearing restarts the count, so
// the next step is tick 1 and not 32.
TEST(Tick, EveryTenthTickRunsTheTenthTickPasses) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  for (uint32_t tick = 1; tick <= 31; ++tick) {
    ca.step();
    EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, tick);
    EXPECT_EQ(CoreOf(ca.core).clockStore.tenthTick, tick % 10 == 0 ? 1 : 0) << tick;
  }
  ca.clear();
  ca.step();
  EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, 1u);
  EXPECT_EQ(CoreOf(ca.core).clockStore.tenthTick, 0);
}

TEST(Tick, ActiveRunsAreCopiedIntoTheCurrentGrid) {
  CoreWorld w(6, 4);  // 48 x 32 cells, 3 x 2 chunks
  Simulation& ca = *w.ca;
  CoreOf(ca.core).chunkActivity.marks[1] = 1;
  CoreOf(ca.core).chunkActivity.marks[2] = 1;
  CoreOf(ca.core).cellMassNext[3][20] = 0.5f;
  CoreOf(ca.core).wetFlagsNext[3][20] = 1;
  CoreOf(ca.core).cellMassNext[3][47] = 0.25f;
  CoreOf(ca.core).cellMassNext[3][5] = 0.75f;   // inactive chunk: not copied
  CoreOf(ca.core).cellMassNext[20][20] = 0.5f;  // inactive chunk row: not copied
  // The copy follows the planned pieces, not the marks directly. Called outside a tick, it needs
  // this plan first, made after the marks are set: chunks 1 and 2 give columns 16 to 47 of rows 0
  // to 15.
  CoreOf(ca.core).scheduler.planMarkedPieces(ca.core.chunks().marking());
  ca.core.copyActiveRuns();
  EXPECT_EQ(CoreOf(ca.core).cellMass[3][20], 0.5f);
  EXPECT_EQ(CoreOf(ca.core).wetFlags[3][20], 1);
  EXPECT_EQ(CoreOf(ca.core).cellMass[3][47], 0.25f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[3][5], 0.0f);
  EXPECT_EQ(CoreOf(ca.core).cellMass[20][20], 0.0f);
}

TEST(Tick, PhaseTimesNameTheSevenPhases) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  ca.step();
  PhaseTimes times;
  ASSERT_TRUE(ca.phaseTimes(times));
  EXPECT_EQ(times.interval, 0.0);  // no earlier tick to measure from
  const char* names[] = {"ground+displace", "sources+heat+rain", "horizontal", "cells", "copy", "border", "dirt+temp"};
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) {
    EXPECT_STREQ(times.names[i], names[i]);
    // Zero is allowed, as a phase may be too short for the clock to show.
    EXPECT_GE(times.times[i], 0.0);
  }
  ca.step();
  ca.phaseTimes(times);
  EXPECT_GT(times.interval, 0.0);
}

TEST(Tick, AFailingPassLeavesTheLockFreeAndTheFloatingPointStateRestored) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  const unsigned csrBefore = _mm_getcsr();
  unsigned csrInside = 0;
  ca.testPassHook = [&] {
    csrInside = _mm_getcsr();
    throw std::runtime_error("pass failed");
  };
  EXPECT_THROW(ca.step(), std::runtime_error);
  EXPECT_EQ(csrInside & 0x8040u, 0x8040u);  // flush-to-zero and denormals-are-zero during the tick
  // The whole register is compared, sticky exception flags included, so clearing the two mode bits
  // alone would not be enough.
  EXPECT_EQ(_mm_getcsr(), csrBefore);
  EXPECT_TRUE(SimulationLockIsFree(ca));
  EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, 0u);  // the clock advance stays done, the rest did not run

  // Without this the hook would throw again in the next step.
  ca.testPassHook = nullptr;
  ca.step();
  EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, 1u);
}
