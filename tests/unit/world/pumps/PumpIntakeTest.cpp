// Intake weights, the amount a pump draws, the split among ends, parcel delays and hose room.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "world/pumps/HoseParcel.h"
#include "world/pumps/PumpIntake.h"

namespace {

// Checks the arithmetic of a pump without any world. End weights, their sum and their number go
// into PumpIntakeAmount together with the hose room and the water at hand; the result is divided
// by SplitByWeights, and SplitDirtByShares then follows the same weights and shares. ParcelDelay
// sets the waiting time that AdvanceParcel counts down, and queued parcels reduce HoseRoom, which
// limits the next intake. Results that must balance are compared exactly, rounded quotients with a
// tolerance.
struct WeightCase {
  int pumpRow;
  int endRow;
  double weight;
};

class EndWeight : public ::testing::TestWithParam<WeightCase> {};
void PrintTo(const WeightCase& c, std::ostream* out) { *out << "pump row " << c.pumpRow << ", end row " << c.endRow; }

TEST_P(EndWeight, FallsBySixteenthPerTileAbove) {
  const WeightCase c = GetParam();
  // Rows grow downwards, so an end is above the pump when its row is smaller: row 19 against 20
  // gives 1 - 1/16 = 0.9375. The weight stays within 0 and 1, whatever the distance.
  EXPECT_DOUBLE_EQ(tn::PumpEndWeight(c.pumpRow, c.endRow), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Heights, EndWeight,
                         ::testing::Values(WeightCase{20, 12, 0.5},   // 8 tiles up
                                           WeightCase{20, 20, 1.0},   // level
                                           WeightCase{20, 30, 1.0},   // below
                                           WeightCase{20, 19, 0.9375},
                                           WeightCase{20, 4, 0.0},    // 16 up
                                           WeightCase{20, 0, 0.0}));  // further up

TEST(PumpIntake, SingleEndEightTilesUpMovesAQuarter) {
  const double w = tn::PumpEndWeight(20, 12);
  // Rate 0.5 times weight 0.5 over one end gives 0.25; the room of 10 and the 64 units of water do
  // not limit it.
  EXPECT_DOUBLE_EQ(tn::PumpIntakeAmount(10.0, 0.5, w, 1, 64.0), 0.25);
}

TEST(PumpIntake, LimitedByRoomAndWater) {
  // The first argument is the room and the last the water; each in turn lies below the 0.5 that
  // the rate allows, and the smallest value wins.
  EXPECT_DOUBLE_EQ(tn::PumpIntakeAmount(0.1, 0.5, 1.0, 1, 64.0), 0.1);
  EXPECT_DOUBLE_EQ(tn::PumpIntakeAmount(3.0, 0.5, 1.0, 1, 0.2), 0.2);
  // Rate x W / n: two ends of weights 1 and 0.5 share the rate by their mean weight.
  EXPECT_DOUBLE_EQ(tn::PumpIntakeAmount(3.0, 0.5, 1.5, 2, 64.0), 0.375);
}

TEST(PumpIntake, NothingWhenFullDryOrAllEndsTooHigh) {
  EXPECT_EQ(tn::PumpIntakeAmount(0.0, 0.5, 1.0, 1, 64.0), 0.0);
  // A room of 1e-6 already counts as full, so a nearly full hose gets no tiny parcels.
  EXPECT_EQ(tn::PumpIntakeAmount(1e-6, 0.5, 1.0, 1, 64.0), 0.0);
  EXPECT_EQ(tn::PumpIntakeAmount(3.0, 0.5, 1.0, 1, 0.0), 0.0);
  EXPECT_EQ(tn::PumpIntakeAmount(3.0, 0.5, 0.0, 1, 64.0), 0.0);
}

TEST(PumpIntake, SplitGivesRemainderToLastWeightedEnd) {
  const std::vector<double> weights = {1.0, 0.5};
  std::vector<double> shares(2);
  tn::SplitByWeights(weights, 1.5, 0.3, shares);
  EXPECT_DOUBLE_EQ(shares[0], 0.2);
  EXPECT_DOUBLE_EQ(shares[1], 0.1);
  // The last weighted end gets what is left over, not a quotient of its own, so rounding cannot
  // lose or create water.
  EXPECT_EQ(shares[0] + shares[1], 0.3);
}

TEST(PumpIntake, SplitSkipsEndsOfWeightZero) {
  const std::vector<double> weights = {0.0, 1.0, 0.5, 0.0};
  // The start value -1 shows that ends of weight zero are really set to 0. The remainder belongs
  // to index 2 here, the last end with a weight, not to the last index.
  std::vector<double> shares(4, -1.0);
  tn::SplitByWeights(weights, 1.5, 0.3, shares);
  EXPECT_EQ(shares[0], 0.0);
  EXPECT_DOUBLE_EQ(shares[1], 0.2);
  EXPECT_EQ(shares[1] + shares[2], 0.3);
  EXPECT_EQ(shares[3], 0.0);
}

TEST(PumpIntake, DirtFollowsTheWaterAndNothingIsLost) {
  const std::vector<double> weights = {1.0, 0.0, 0.5};
  std::vector<double> shares(3);
  tn::SplitByWeights(weights, 1.5, 0.3, shares);
  const std::array<double, 4> taken = {0.3, 0.06, 0.0, 0.003};
  std::vector<std::array<double, 4>> dirt(3);
  tn::SplitDirtByShares(weights, shares, 0.3, taken, dirt);
  // The first end has 0.2 of 0.3 units of water, so it gets two thirds of each kind of dirt: 0.06
  // becomes 0.04.
  EXPECT_DOUBLE_EQ(dirt[0][0], 0.2);
  EXPECT_DOUBLE_EQ(dirt[0][1], 0.04);
  EXPECT_DOUBLE_EQ(dirt[0][3], 0.002);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(dirt[1][k], 0.0);
    EXPECT_EQ(dirt[0][k] + dirt[2][k], taken[k]);
  }
}

TEST(PumpIntake, DirtWithoutWaterStaysWithTheLastEnd) {
  const std::vector<double> weights = {1.0, 1.0};
  // With no water there is no ratio to split by (0 / 0), yet the dirt taken must still end up in a
  // parcel.
  const std::vector<double> shares = {0.0, 0.0};
  const std::array<double, 4> taken = {0.5, 0.0, 0.0, 0.0};
  std::vector<std::array<double, 4>> dirt(2);
  tn::SplitDirtByShares(weights, shares, 0.0, taken, dirt);
  EXPECT_EQ(dirt[0][0], 0.0);
  EXPECT_EQ(dirt[1][0], 0.5);
}

struct DelayCase {
  int distance;
  int delay;
};

class ParcelDelay : public ::testing::TestWithParam<DelayCase> {};
void PrintTo(const DelayCase& c, std::ostream* out) { *out << "distance " << c.distance; }

// The delay is twice the distance, at least 1, and stops at the largest int: doubling 2000000000
// would overflow.
TEST_P(ParcelDelay, TwoTicksPerPiece) { EXPECT_EQ(tn::ParcelDelay(GetParam().distance), GetParam().delay); }

INSTANTIATE_TEST_SUITE_P(Distances, ParcelDelay,
                         ::testing::Values(DelayCase{1, 2}, DelayCase{3, 6}, DelayCase{0, 1}, DelayCase{-4, 1},
                                           DelayCase{2000000000, 2147483647}));

TEST(ParcelTravel, DistanceOneArrivesInTheNextTickButOne) {
  HoseParcel parcel;
  parcel.delay = tn::ParcelDelay(1);
  // The delay of 2 drops to 1 here and to 0 in the next call, which reports the arrival.
  EXPECT_FALSE(tn::AdvanceParcel(parcel));
  EXPECT_TRUE(tn::AdvanceParcel(parcel));
  EXPECT_EQ(parcel.delay, 0);
  // A parcel that could not pour keeps trying every tick.
  EXPECT_TRUE(tn::AdvanceParcel(parcel));
  parcel.delay = -3;
  // A delay at or below zero counts as arrived and is not lowered further, so a waiting parcel
  // cannot run it down.
  EXPECT_TRUE(tn::AdvanceParcel(parcel));
  EXPECT_EQ(parcel.delay, -3);
}

TEST(ParcelTravel, EndIndexMustNameAnOpenEnd) {
  EXPECT_TRUE(tn::IsValidEndIndex(0, 1));
  EXPECT_TRUE(tn::IsValidEndIndex(2, 3));
  EXPECT_FALSE(tn::IsValidEndIndex(3, 3));
  EXPECT_FALSE(tn::IsValidEndIndex(-1, 3));
  // Without open ends even index 0 is invalid.
  EXPECT_FALSE(tn::IsValidEndIndex(0, 0));
}

TEST(HoseRoom, ThreePiecesHoldThreeUnits) {
  HoseQueue queue;
  EXPECT_EQ(tn::HoseRoom(3, queue), 3.0);
  queue.push_back({.amount = 1.0});
  queue.push_back({.amount = 1.5});
  // Each piece holds one unit, so 3 - (1.0 + 1.5) leaves 0.5.
  EXPECT_DOUBLE_EQ(tn::HoseRoom(3, queue), 0.5);
  queue.push_back({.amount = 0.5});
  EXPECT_EQ(tn::HoseRoom(3, queue), 0.0);
  EXPECT_EQ(tn::PumpIntakeAmount(tn::HoseRoom(3, queue), 0.5, 1.0, 1, 64.0), 0.0);
}

TEST(HoseMapSums, WaterDirtAndParcelsOverAllPumps) {
  HoseMap hoses;
  hoses[{4, 2}].push_back({.amount = 0.25, .dirt = {0.1, 0, 0, 0}});
  hoses[{1, 9}].push_back({.amount = 0.5, .dirt = {0, 0.2, 0, 0}});
  hoses[{1, 9}].push_back({.amount = 0.125, .dirt = {0.05, 0, 0.3, 0}});
  // Indexing creates an empty queue for this pump; it must add nothing to the sums.
  hoses[{7, 7}];
  EXPECT_EQ(tn::HoseMapWater(hoses), 0.875);
  EXPECT_EQ(tn::HoseMapParcelCount(hoses), 3u);
  const std::array<double, 4> dirt = tn::HoseMapDirt(hoses);
  EXPECT_DOUBLE_EQ(dirt[0], 0.15);
  EXPECT_DOUBLE_EQ(dirt[1], 0.2);
  EXPECT_DOUBLE_EQ(dirt[2], 0.3);
  EXPECT_EQ(dirt[3], 0.0);
  // Keys order by column, then row.
  EXPECT_EQ(hoses.begin()->first, (std::pair<int32_t, int32_t>{1, 9}));
}

}  // namespace
