// Dirt in a real flood: the dam-break world runs whole ticks; mud travels with the water, stirs up the
// valley's deposits, settles again, and every account balances all the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DirtTestWorld.h"
#include "simulation/scenarios/Scenarios.h"

namespace {

double ValleyDeposit(const Simulation& ca) {
  double sum = 0;
  for (int x = 40; x < 80; ++x) {
    const DirtChunk* chunk = ca.core.dirt().chunkOf(x, 111);
    if (chunk) sum += chunk->deposit[tn::DirtStore::cellIndex(x, 111)];
  }
  return sum;
}

double MudBeyond(const Simulation& ca, int column) {
  double sum = 0;
  for (int32_t key : CoreOf(ca.core).dirtStore.list) {
    if ((key % ca.core.chunks().chunksPerRow) * WaterCore::ChunkSize < column) continue;
    for (float v : CoreOf(ca.core).dirtStore.chunks[size_t(key)]->amount[DirtMud]) sum += v;
  }
  return sum;
}

}  // namespace

TEST(DirtFlowScenario, DamBreakCarriesSettlesStirsAndBalances) {
  Map map;
  auto ca = std::make_unique<Simulation>();
  tn::BuildScenario(tn::Scenario::DamBreak, map, *ca, 32, 16);
  // Muddy water in the basin (columns 8..31, rows 72..103), old deposits on the valley floor (row 111).
  for (int y = 72; y < 104; ++y)
    for (int x = 8; x < 32; ++x) {
      ca->core.addDirtFromSource(x, y, DirtMud, 0.01, DirtFromErosion);
      ca->core.addDirtFromSource(x, y, DirtOrganic, 0.004, DirtFromLeaves);
      ca->core.addDirtFromSource(x, y, DirtNutrient, 0.002, DirtFromDung);
      ca->core.addDirtFromSource(x, y, DirtAlgae, 0.0005, DirtFromConsole);
    }
  for (int x = 40; x < 80; ++x) {
    CoreOf(ca->core).dirtStore.chunkAt(x, 111).deposit[tn::DirtStore::cellIndex(x, 111)] = 0.5f;
    CoreOf(ca->core).dirtStore.accounts.added[DirtMud] += 0.5;
  }
  const double startDeposit = ValleyDeposit(*ca);
  double lowestDeposit = startDeposit;

  for (int tick = 1; tick <= 1500; ++tick) {
    ca->step();
    lowestDeposit = std::min(lowestDeposit, ValleyDeposit(*ca));
    if (tick % 50) continue;
    ASSERT_TRUE(tn::test::DirtAllNonNegative(*ca)) << "tick " << tick;
    ASSERT_LT(tn::test::WorstDirtUnexplained(*ca), 1e-10) << "tick " << tick;
  }
  const DirtTotals totals = ca->dirtTotals();
  EXPECT_LT(lowestDeposit, 0.5 * startDeposit) << "the flood stirred up the valley's deposits";
  EXPECT_GT(MudBeyond(*ca, 64), 0.1) << "mud travelled down the valley with the water";
  EXPECT_GT(totals.sediment, 0.0) << "mud settled where the water came to rest";
  EXPECT_NE(totals.rounding[DirtMud], 0.0);
}
