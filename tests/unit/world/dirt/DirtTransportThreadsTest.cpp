// The dirt transport on several threads: the chunks' plans are made at once and applied in the run
// list's order, which must give the world one thread gives, also where dirt reaches a chunk whose own
// changes are already in its sums. The biology of every tenth tick, worked out per chunk on the threads
// and booked in list order, runs in the same world (its organic matter decays, its rounding is booked).
// The dirt overlay, made from parts of the chunk list on the threads, lists the cells one thread lists.
#include <gtest/gtest.h>

#include <vector>

#include "DirtTestWorld.h"
#include "EveryThreadCount.h"
#include "world/flow/FlowLanes.h"
#include "simulation/scenarios/Scenarios.h"

using namespace tn::test;

namespace {

// Muddy water breaking out over a stone floor 20 chunks wide, and dry dirt lying on a ledge and in the
// air above the water: dirt crosses chunk edges both ways in every pass and falls into chunks below.
// The records are made in a scattered order, so that the run list is no walk across the map. The wide
// form is 48 chunks wide with water over 31 of them: its run list holds several batches of chunks, so
// that dirt reaches chunks of the next batch while the threads are making their plans.
DirtCoreWorld MuddyDamBreakOf(int chunksWide, int waterRight) {
  DirtCoreWorld w(2 * chunksWide, 24);  // 16 * chunksWide x 192 cells, 12 chunk rows
  for (int tx = 0; tx < 2 * chunksWide; ++tx) w.stone(tx, 23);
  for (int tx = 26; tx < 34; ++tx) w.stone(tx, 12);
  WaterCore& core = w.core();
  for (int y = 40; y < 184; ++y)
    for (int x = 4; x < waterRight; ++x) core.placeWater(x, y, 1.0f);
  const int chunks = chunksWide * 12;
  for (int n = 0; n < chunks; ++n) {
    const int key = (n * 97) % chunks;
    const int x0 = (key % chunksWide) * 16, y0 = (key / chunksWide) * 16;
    for (int y = y0; y < y0 + 16; ++y) {
      for (int x = x0; x < x0 + 16; ++x) {
        if (y >= 40 && y < 184 && x >= 4 && x < waterRight && (x + y) % 3 == 0) {
          core.addDirtFromSource(x, y, DirtMud, 0.002 * (1 + x % 7), DirtFromConsole);
          core.addDirtFromSource(x, y, DirtOrganic, 0.001, DirtFromConsole);
        }
        const bool onLedge = y == 95 && x >= 208 && x < 272;
        const bool inTheAir = y == 30 && x % 5 == 0 && x >= 100 && x < 180;
        if (onLedge || inTheAir) core.addDirtFromSource(x, y, DirtNutrient, 0.01, DirtFromConsole);
      }
    }
  }
  return w;
}

DirtCoreWorld MuddyDamBreak() { return MuddyDamBreakOf(20, 140); }
DirtCoreWorld WideMuddyDamBreak() { return MuddyDamBreakOf(48, 500); }

TEST(DirtTransportThreads, EveryThreadCountGivesTheSameWorld) {
  ExpectTheSameWorldOnEveryThreadCount(MuddyDamBreak, 160, 20, [](DirtCoreWorld& single, int tick) {
    if (tick != 160) return;
    // The mud went with the water beyond the basin, the dirt in the air fell, and all is accounted.
    EXPECT_GT(single.amount(180, 182, DirtMud) + single.deposit(180, 182), 0.0f);
    EXPECT_EQ(single.amount(100, 30, DirtNutrient), 0.0f);
    EXPECT_LT(single.worstUnexplained(), 1e-9);
  });
}

TEST(DirtTransportThreads, EveryThreadCountGivesTheSameWorldWhenTheRunListHoldsSeveralBatches) {
  ExpectTheSameWorldOnEveryThreadCount(WideMuddyDamBreak, 60, 20, [](DirtCoreWorld& single, int tick) {
    if (tick == 1) {
      ASSERT_GT(CoreOf(single.core()).dirtStore.list.size(), 2 * tn::TickScheduler::ChunkBatch);
    }
  });
}

// The plans are made eight lanes wide where the processor has AVX2, four lanes wide elsewhere: the
// world comes out the same.
TEST(DirtTransportThreads, FourAndEightLanePlansGiveTheSameWorld) {
  if (!tn::SetWideLanes(true)) GTEST_SKIP() << "no AVX2 on this machine";
  DirtCoreWorld four = MuddyDamBreak(), eight = MuddyDamBreak();
  for (int tick = 1; tick <= 60; ++tick) {
    tn::SetWideLanes(false);
    four.tick();
    tn::SetWideLanes(true);
    eight.tick();
  }
  EXPECT_EQ(CoreStateHash(four.core()), CoreStateHash(eight.core()));
  EXPECT_GT(four.amount(150, 182, DirtMud) + four.deposit(150, 182), 0.0f);  // the mud went with the water
}

TEST(DirtTransportThreads, TheOverlayMadeInPartsListsTheCellsOfOneThreadInTheirOrder) {
  DirtCoreWorld single = MuddyDamBreak();
  DirtCoreWorld threaded = MuddyDamBreak();
  CoreOf(single.core()).scheduler.setThreads(1);
  CoreOf(threaded.core()).scheduler.setThreads(8, 0, /*adaptWidth=*/false);
  for (int tick = 0; tick < 30; ++tick) {  // the overlay is made every tenth tick
    single.tick();
    threaded.tick();
  }
  std::vector<DirtOverlayCell> one, parts;
  int version = 0;
  ASSERT_TRUE(single.core().dirtOverlay().fetch(one, version));
  version = 0;
  ASSERT_TRUE(threaded.core().dirtOverlay().fetch(parts, version));
  ASSERT_GT(one.size(), 1000u);
  ASSERT_EQ(parts.size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    const DirtOverlayCell& a = one[i];
    const DirtOverlayCell& b = parts[i];
    ASSERT_TRUE(a.column == b.column && a.row == b.row && a.mud == b.mud && a.organic == b.organic &&
                a.deposit == b.deposit && a.dry == b.dry && a.algae == b.algae)
        << "cell " << i << " at " << a.column << ", " << a.row;
  }
}

}  // namespace
