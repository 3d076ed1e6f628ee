// The cells phase on several threads: its column bands must book the same float rounding as one
// pass, also where a band has no simulated chunk in a chunk row between two runs that cross band
// boundaries (such a band does not hold back the band to its right), and no band may start beside
// a remnant, which merges into its neighbour in the other band.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FlowWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// Three walled basins with a dam break each, side by side with empty chunk columns between them,
// so that in many chunk rows a band lies in a gap while the runs beside it cross band boundaries.
FlowCore BasinsWorld() {
  FlowCore w(48, 16);  // 24 x 8 chunks
  for (const int left : {8, 136, 264}) {
    const int right = left + 104;
    w.box(left, right, 24, 120);
    for (int y = 40; y < 120; ++y)
      for (int x = left + 1; x < left + 52; ++x) w.water(x, y, 1.0f);
  }
  return w;
}

TEST(CellBands, EveryThreadCountBooksTheSameRoundingBesideEmptyBands) {
  FlowCore single = BasinsWorld();
  FlowCore threaded = BasinsWorld();
  CoreOf(single.core()).scheduler.setThreads(1);
  CoreOf(threaded.core())
      .scheduler.setThreads(8, 0, /*adaptWidth=*/false);  // eight bands on every tick, however few chunks are marked
  for (int tick = 1; tick <= 300; ++tick) {
    single.tick();
    threaded.tick();
    // The rounding book is where a lost or doubled carry shows first; the whole state follows.
    ASSERT_EQ(CoreOf(threaded.core()).waterBooks.pendingRounding, CoreOf(single.core()).waterBooks.pendingRounding) << "tick " << tick;
    if (tick % 50 == 0) {
      ASSERT_EQ(tn::test::CoreStateHash(threaded.core()), tn::test::CoreStateHash(single.core())) << "tick " << tick;
    }
  }
}

// A pool across the whole width; before every tick, remnants are made beside every chunk-column
// boundary but four, in the rows of the water.
constexpr int kBandStartsLeftFree[] = {4, 9, 14, 19};

FlowCore PoolWithRemnants() {
  FlowCore w(48, 16);  // 24 x 8 chunks
  w.box(0, 383, 24, 120);
  for (int y = 60; y < 120; ++y)
    for (int x = 1; x < 383; ++x) w.water(x, y, 1.0f);
  WaterCore* core = w.waterCore.get();
  w.afterClocks = [core] {
    for (int column = 1; column < core->chunks().chunksPerRow; ++column) {
      if (std::ranges::count(kBandStartsLeftFree, column)) continue;
      const int x = WaterCore::ChunkSize * column - (column % 2);  // the left or the right side
      for (int y = 70; y < 110; y += 3) {
        // The rest of the cell's water goes to the cell below, so that the books stay closed.
        const float rest = CoreOf(*core).cellMass[y][x] - 0.5e-4f;
        CoreOf(*core).cellMass[y][x] = CoreOf(*core).cellMassNext[y][x] = 0.5e-4f;
        CoreOf(*core).cellMass[y + 1][x] = CoreOf(*core).cellMassNext[y + 1][x] =
            CoreOf(*core).cellMass[y + 1][x] + rest;
      }
    }
  };
  return w;
}

TEST(CellBands, NoBandStartsBesideARemnantAndTheWorldIsThatOfOneThread) {
  FlowCore single = PoolWithRemnants();
  FlowCore threaded = PoolWithRemnants();
  CoreOf(single.core()).scheduler.setThreads(1);
  CoreOf(threaded.core()).scheduler.setThreads(8, 0, /*adaptWidth=*/false);
  for (int tick = 1; tick <= 100; ++tick) {
    single.tick();
    threaded.tick();
    const std::vector<int32_t>& starts = CoreOf(threaded.core()).cellsPass.bands().starts();
    ASSERT_GE(starts.size(), 4u) << "tick " << tick;  // the pool still splits into bands
    for (size_t k = 1; k + 1 < starts.size(); ++k)
      ASSERT_TRUE(std::ranges::count(kBandStartsLeftFree, starts[k])) << "band start " << starts[k] << ", tick " << tick;
    if (tick % 10 == 0) {
      ASSERT_EQ(CoreOf(threaded.core()).waterBooks.pendingRounding, CoreOf(single.core()).waterBooks.pendingRounding) << "tick " << tick;
      ASSERT_EQ(tn::test::CoreStateHash(threaded.core()), tn::test::CoreStateHash(single.core())) << "tick " << tick;
    }
  }
}

}  // namespace
