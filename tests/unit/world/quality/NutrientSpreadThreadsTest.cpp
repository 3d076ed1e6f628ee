// The nutrient's spread on several threads: chunks spread at once where their cells are apart, each
// after the neighbours that come before it in the chunk list, and their rounding is added up in the
// list's order; where the spread must make a chunk record on the way, it goes through the list on one
// thread. Either way every amount and the rounding come out as on one thread, bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EveryThreadCount.h"
#include "QualityWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

constexpr int kTilesWide = 24, kTilesHigh = 16;  // 12 x 8 chunks: the list fills several batches

constexpr int kChunksWide = kTilesWide / 2, kChunks = kChunksWide * kTilesHigh / 2;

// Chunk records in a scattered order, so that each chunk has neighbours before and after it in the
// list on every side; `withoutRecord`, when not negative, is a chunk left without record.
std::vector<int> ScatteredOrder(int withoutRecord) {
  std::vector<int> order;
  for (int n = 0; n < kChunks; ++n)
    if ((n * 37) % kChunks != withoutRecord) order.push_back((n * 37) % kChunks);
  return order;
}

// A lake over the whole map with a few stones, its water and nutrient uneven, and chunk records made in
// the given order (chunks not in it have none; their water is there all the same).
std::unique_ptr<QualityCore> NutrientLake(const std::vector<int>& order) {
  auto w = std::make_unique<QualityCore>(kTilesWide, kTilesHigh);
  WaterCore& core = w->core();
  for (int y = 0; y < core.gridHeight(); ++y) {
    for (int x = 0; x < core.gridWidth(); ++x) {
      if ((x * 7 + y * 3) % 41 == 1) {
        w->solid(x, y);
      } else {
        w->water(x, y, 0.3f + 0.7f * float((x * 13 + y * 5) % 17) / 16.0f);
      }
    }
  }
  for (const int key : order) {
    const int x0 = (key % core.chunks().chunksPerRow) * 16, y0 = (key / core.chunks().chunksPerRow) * 16;
    CoreOf(core).dirtStore.chunkAt(x0, y0);
    for (int i = 0; i < 256; i += 5 + key % 3) {
      const int x = x0 + i % 16, y = y0 + i / 16;
      if (CoreOf(core).cellKind[y][x] == 0)
        core.addDirtFromSource(x, y, DirtNutrient, 0.0001 * (1 + (x + 2 * y) % 9), DirtFromConsole);
    }
  }
  return w;
}

// Spreads the nutrient of the lake five times on one thread and on 3 and 8, and compares every cell's
// nutrient, the rounding and the chunk list.
void ExpectTheSameSpreadOnEveryThreadCount(const std::vector<int>& order, size_t recordsMade) {
  auto single = NutrientLake(order);
  CoreOf(single->core()).scheduler.setThreads(1);
  const size_t records = CoreOf(single->core()).dirtStore.list.size();
  for (int pass = 0; pass < 5; ++pass) SpreadNutrient(single->core(), 0.25);
  ASSERT_EQ(CoreOf(single->core()).dirtStore.list.size(), records + recordsMade);
  for (const int threads : {3, 8}) {
    auto threaded = NutrientLake(order);
    CoreOf(threaded->core()).scheduler.setThreads(threads, 0, /*adaptWidth=*/false);
    for (int pass = 0; pass < 5; ++pass) SpreadNutrient(threaded->core(), 0.25);
    const WaterCore& a = single->core();
    const WaterCore& b = threaded->core();
    ASSERT_EQ(CoreOf(b).dirtStore.list, CoreOf(a).dirtStore.list) << threads << " threads";
    EXPECT_EQ(CoreOf(b).dirtStore.accounts.rounding[DirtNutrient], CoreOf(a).dirtStore.accounts.rounding[DirtNutrient])
        << threads << " threads";
    for (const int32_t key : CoreOf(a).dirtStore.list) {
      const float* one = CoreOf(a).dirtStore.chunks[size_t(key)]->amount[DirtNutrient];
      const float* many = CoreOf(b).dirtStore.chunks[size_t(key)]->amount[DirtNutrient];
      for (int i = 0; i < 256; ++i)
        ASSERT_EQ(many[i], one[i]) << "chunk " << key << ", cell " << i << ", " << threads << " threads";
    }
  }
  EXPECT_NE(CoreOf(single->core()).dirtStore.accounts.rounding[DirtNutrient], 0.0);  // the moves did round
}

TEST(NutrientSpreadThreads, ChunksSpreadOnThreadsAsOnOneThread) {
  ExpectTheSameSpreadOnEveryThreadCount(ScatteredOrder(-1), 0);
}

TEST(NutrientSpreadThreads, TheFirstCellOfAChunkTakesFromAboveAndFromTheLeftInListOrder) {
  // Chunk (5, 2) comes first and chunk (4, 3) second: neither borders the other, but the first cell of
  // chunk (5, 3) evens out with the last cell of the first one's bottom row and of the second one's top
  // row, so the second waits for the first.
  std::vector<int> order = {2 * kChunksWide + 5, 3 * kChunksWide + 4};
  for (const int key : ScatteredOrder(-1))
    if (key != order[0] && key != order[1]) order.push_back(key);
  ExpectTheSameSpreadOnEveryThreadCount(order, 0);
}

TEST(NutrientSpreadThreads, ASpreadThatMakesARecordGoesAsOnOneThread) {
  // The chunk in the middle of the lake has no record: the first pass makes it, the next ones spread
  // through it as through the others.
  ExpectTheSameSpreadOnEveryThreadCount(ScatteredOrder(4 * kChunksWide + 5), 1);
}

}  // namespace
