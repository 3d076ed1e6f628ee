// The recent cost of each chunk column, which steers the cutting of the banded passes.
#include <gtest/gtest.h>

#include <vector>

#include "CoreWorld.h"
#include "world/core/ColumnCosts.h"

namespace {

using tn::ColumnCosts;

TEST(ColumnCosts, StartEvenAndFollowWhatTheBandsTook) {
  ColumnCosts costs;
  costs.resize(4);
  std::vector<int32_t> work;
  costs.weigh({2, 2, 2, 2}, work);
  EXPECT_EQ(work, (std::vector<int32_t>{128, 128, 128, 128}));
  // Two bands of four chunks each; the left one took three times as long.
  for (int tick = 0; tick < 40; ++tick) {
    costs.learn(0, 2, 4, 0.003, 0.004, 8);
    costs.learn(2, 4, 4, 0.001, 0.004, 8);
  }
  EXPECT_NEAR(costs.cost(0), 1.5f, 1e-3f);
  EXPECT_NEAR(costs.cost(3), 0.5f, 1e-3f);
  costs.weigh({2, 2, 2, 2}, work);
  EXPECT_NEAR(double(work[0]) / double(work[3]), 3.0, 0.02);
}

TEST(ColumnCosts, BandsWithoutChunksOrTimeTeachNothing) {
  ColumnCosts costs;
  costs.resize(2);
  costs.learn(0, 1, 0, 0.002, 0.004, 8);  // no marked chunk
  costs.learn(1, 2, 4, 0.002, 0.0, 8);    // no time
  EXPECT_EQ(costs.cost(0), 1.0f);
  EXPECT_EQ(costs.cost(1), 1.0f);
}

TEST(ColumnCosts, TheHeadCutsItsBandsByRecentTime) {
  CoreWorld w(80, 4);  // 40 x 2 chunk columns and rows
  WaterCA& ca = *w.ca;
  for (int c = 0; c < 80; ++c) ca.chunkActive[size_t(c)] = 1;
  ca.setTickThreads(2, 1);
  ca.planMarkedPieces();
  ca.headColumnCosts.resize(ca.chunksPerRow);
  std::vector<int32_t> even;
  ca.planColumnBands(even, 2, nullptr, &ca.headColumnCosts);
  EXPECT_EQ(even, (std::vector<int32_t>{0, 10, 20, 30, 40}));
  // The first half of the columns has cost three times what the second half has.
  for (int tick = 0; tick < 40; ++tick) {
    ca.headColumnCosts.learn(0, 20, 40, 0.003, 0.004, 80);
    ca.headColumnCosts.learn(20, 40, 40, 0.001, 0.004, 80);
  }
  std::vector<int32_t> byTime;
  ca.planColumnBands(byTime, 2, nullptr, &ca.headColumnCosts);
  EXPECT_EQ(byTime, (std::vector<int32_t>{0, 7, 14, 20, 40}));
}

}  // namespace
