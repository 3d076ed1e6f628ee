// Conservation: across many passes with flow, settling, stirring, falling and border losses, every dirt
// account balances at rounding level and no amount turns negative.
#include <gtest/gtest.h>

#include <random>

#include "DirtTestWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

using namespace tn::test;

namespace {

double PresentDirt(Simulation& w) {
  const DirtTotals t = w.dirtTotals();
  return t.inCells[0] + t.inCells[1] + t.inCells[2] + t.inCells[3];
}

}  // namespace

TEST(DirtBalance, ManyPassesKeepEveryLayerExplained) {
  DirtTestWorld world(5, 5);  // 40 x 40 cells: interior chunk 0 and cut chunks beside and below it
  Simulation& w = world.w();
  for (int tx = 0; tx < 5; ++tx) world.stone(tx, 4);
  world.stone(2, 2);
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);

  for (int pass = 0; pass < 300; ++pass) {
    // The flow's picture of this interval: some chunks marked, masses, and fluxes summed over the ticks.
    for (size_t c = 0; c < CoreOf(w.core).chunkActivity.marks.size(); ++c)
      CoreOf(w.core).chunkActivity.marks[c] = unit(random) < 0.8f;
    for (int y = 0; y < w.core.gridHeight(); ++y)
      for (int x = 0; x < w.core.gridWidth(); ++x) {
        CoreOf(w.core).cellKindSnapshot[y][x] = CoreOf(w.core).cellKind[y][x];
        const float u = unit(random);
        world.setMass(x, y, u < 0.2f ? 0.0f : u < 0.25f ? 5e-5f : 1.5f * u);
      }
    for (int n = 0; n < 6; ++n) {
      const int x = int(unit(random) * 40), y = int(unit(random) * 32);
      w.core.addDirtFromSource(x, y, int(unit(random) * 4), 0.5 * unit(random), DirtFromConsole);
    }
    for (int32_t key : CoreOf(w.core).dirtStore.list) {
      DirtChunk& c = *CoreOf(w.core).dirtStore.chunks[size_t(key)];
      const bool fast = pass % 7 == 0;  // now and then water that stirs up deposits
      for (int r = 0; r < 16; ++r) {
        for (int e = 0; e < 17; ++e) c.flowRight[r][e] = (unit(random) - 0.5f) * (fast ? 1.0f : 0.1f);
        for (int col = 0; col < 16; ++col) {
          c.flowDown[r][col] = unit(random) < 0.3f ? unit(random) * 0.6f : 0.0f;
          c.flowUp[r][col] = unit(random) < 0.1f ? unit(random) * 0.3f : 0.0f;
        }
      }
      c.flowSeen = 1;
    }
    CoreOf(w.core).dirtTickCounter = 1;
    w.core.dirtTransportTick();
    ASSERT_EQ(CoreOf(w.core).dirtTickCounter, 0);
    if (pass % 5 == 0)
      for (int y = 0; y < w.core.gridHeight(); ++y) CoreOf(w.core).dirtStore.flush(0, y);
    ASSERT_TRUE(DirtAllNonNegative(w)) << "after pass " << pass;
    ASSERT_LT(world.worstUnexplained(), 1e-9) << "after pass " << pass;
  }
  const DirtTotals totals = w.dirtTotals();
  EXPECT_GT(PresentDirt(w), 1.0);
  EXPECT_GT(totals.sediment, 0.0) << "mud settled";
  EXPECT_GT(totals.out[DirtMud] + totals.out[DirtOrganic], 0.0) << "dirt left at the border";
  EXPECT_NE(totals.rounding[DirtMud], 0.0) << "float rounding was booked";
}
