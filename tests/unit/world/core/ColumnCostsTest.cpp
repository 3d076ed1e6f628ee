// The recent cost of each chunk column, which steers the cutting of the banded passes.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
