// Oxygen: saturation by temperature and the per-chunk pass with fish, biology, air and neighbours.
#include <gtest/gtest.h>

#include <cmath>

#include "QualityWorld.h"
#include "StateAccess.h"
#include "world/quality/Oxygen.h"
#include "StateAccess.h"

using tn::test::CoreOf;

using tn::test::AnimalsOf;

namespace {

// The factor is relative to water at 20 degrees: 14.6 / 9.1 at 0 degrees and 6.4 / 9.1 at 40.
// Temperatures beyond these ends take the end's value, as -8 and 55 show.
TEST(OxygenSaturation, ColdWaterHoldsMore) {
  EXPECT_EQ(tn::OxygenSaturationFactor(20.0), 1.0);
  EXPECT_NEAR(tn::OxygenSaturationFactor(0.0) / tn::OxygenSaturationFactor(20.0), 1.6044, 5e-5);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(0.0), 1.6043956043956045);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(40.0), 0.7032967032967034);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(-8.0), 1.6043956043956045);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(55.0), 0.7032967032967034);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(5.0), 12.95 / 9.1);
  EXPECT_DOUBLE_EQ(tn::OxygenSaturationFactor(35.0), 7.0 / 9.1);
}

TEST(OxygenSaturated, LevelsCloseToOneAreDropped) {
  // 0.0005 away from 1 still counts as saturated, 0.002 away on either side does not.
  EXPECT_TRUE(tn::IsOxygenSaturated(0.9995));
  EXPECT_TRUE(tn::IsOxygenSaturated(1.0));
  EXPECT_FALSE(tn::IsOxygenSaturated(0.998));
  EXPECT_FALSE(tn::IsOxygenSaturated(1.002));
}

// A pond of 16 x 8 full cells in chunk 0 (rows 8..15), at 20 degrees.
template <class World>
World PondIn() {
  // The grid is 32 x 32 cells, so 2 x 2 chunks. The pond's 128 full cells give the mass of 128 in
  // the expected values below, and 20 degrees makes the saturation factor exactly 1.
  World w(4, 4);
  w.clock(0.375, 15);
  w.waterRect(0, 8, 15, 15, 1.0f);
  for (int y = 8; y <= 15; ++y)
    for (int x = 0; x <= 15; ++x) w.temperature(x, y, 20.0f);
  return w;
}
QualityCore Pond() { return PondIn<QualityCore>(); }

// The oxygen step: with the fish of a whole simulation, or on the core alone without fish.
void OxygenTick(QualityWorld& w, double days) { w.ca->oxygenTick(days); }
void OxygenTick(QualityCore& w, double days) { w.core().oxygenTick(days, {}); }

Animal Fish(double x, double y, int species, double age) {
  Animal fish;
  fish.kind = AnimalFish;
  fish.variant = species;
  fish.x = x;
  fish.y = y;
  fish.age = age;
  return fish;
}

TEST(OxygenPass, NothingToDoLeavesTheMapEmpty) {
  QualityCore w = Pond();
  OxygenTick(w, 0.01);
  EXPECT_TRUE(CoreOf(w.core()).oxygenStore.levels.empty());
  // A chunk without an entry reads as saturated, which is why the pass can leave the map empty.
  EXPECT_EQ(w.core().oxygenLevel(3, 10), 1.0);
}

TEST(OxygenPass, FishUseOxygenAndTheSurfaceGivesItBack) {
  QualityWorld w = PondIn<QualityWorld>();
  for (int i = 0; i < 10; ++i) AnimalsOf(w.ca->animals).animals.push_back(Fish(4.5, 12.5, 2, 240000.0));  // carp: 0.75
  AnimalsOf(w.ca->animals).animals.push_back(Fish(4.5, 12.5, 9, 0.0));  // species past the table: pike size, a tenth
  Animal dead = Fish(5.5, 12.5, 4, 240000.0);
  dead.dead = 1;
  AnimalsOf(w.ca->animals).animals.push_back(dead);
  AnimalsOf(w.ca->animals).animals.push_back(Fish(-3.0, 12.5, 4, 240000.0));  // outside: ignored
  const double days = 0.01;
  OxygenTick(w, days);
  const double weight = 10 * 0.75 + 0.09;
  const double level = 1.0 - weight * 0.05 * days / (0.01 * 128.0);
  const double expected = level + (1.0 - level) * (10.0 * days * 16 / 128.0);
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(4, 12), expected);
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(20, 12), 1.0);
  // Guards the test itself: a level too close to 1 would be dropped and read as 1.0, and the
  // comparison above would then say nothing about the fish.
  EXPECT_LT(expected, 0.999);
}

TEST(OxygenPass, WaterUnderARockCeilingGetsNoAirOnlyNeighbours) {
  QualityCore w = Pond();
  // Rock over the full width of the pond cuts it off from the air. The tests below use the same
  // ceiling so that the surface exchange does not blur the numbers they check.
  for (int x = 0; x <= 15; ++x) w.solid(x, 7);
  CoreOf(w.core()).oxygenStore.levels[0] = 0.5;
  OxygenTick(w, 0.01);
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(0, 8), 0.5);
}

TEST(OxygenPass, DemandOfTheBiologyIsConsumedAndCleared) {
  QualityCore w = Pond();
  for (int x = 0; x <= 15; ++x) w.solid(x, 7);
  CoreOf(w.core()).oxygenStore.demand[0] = OxygenDemand{0.128, 0.0, 0.0};  // decayed organic matter
  OxygenTick(w, 0.01);
  // 0.128 / (0.01 x 128) = 0.1 of the level is used up.
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(0, 8), 0.9);
  // The demand must be gone after one pass, or the next tick would charge the same decay again.
  EXPECT_TRUE(CoreOf(w.core()).oxygenStore.demand.empty());
  CoreOf(w.core()).oxygenStore.demand[0] = OxygenDemand{0.0, 0.0512, 0.0};  // growing algae produce
  OxygenTick(w, 0.01);
  // Starts from the 0.9 left by the first tick: growth of 0.0512 yields 1.5 times as much oxygen,
  // 0.0768 / 1.28 = 0.06, so the level becomes 0.96.
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(0, 8), 0.9 + 1.5 * 0.0512 / 1.28);
}

TEST(OxygenPass, LevelStaysWithinZeroAndTwo) {
  QualityCore w = Pond();
  for (int x = 0; x <= 15; ++x) w.solid(x, 7);
  // A demand of 100 asks for about 78 times the full level, and the same amount of growth would
  // add about 117. The level stops at 0 and at 2.
  CoreOf(w.core()).oxygenStore.demand[0] = OxygenDemand{100.0, 0.0, 0.0};
  OxygenTick(w, 0.01);
  EXPECT_EQ(w.core().oxygenLevel(0, 8), 0.0);
  CoreOf(w.core()).oxygenStore.demand[0] = OxygenDemand{0.0, 100.0, 0.0};
  OxygenTick(w, 0.01);
  EXPECT_EQ(w.core().oxygenLevel(0, 8), 2.0);
}

TEST(OxygenPass, ChunkWithoutWaterLosesItsEntry) {
  QualityCore w(4, 4);
  // 0.2 is far from saturated, so the entry goes because chunk 3 holds no water, not because its
  // level is close to 1.
  CoreOf(w.core()).oxygenStore.levels[3] = 0.2;
  OxygenTick(w, 0.01);
  EXPECT_TRUE(CoreOf(w.core()).oxygenStore.levels.empty());
}

TEST(OxygenPass, NeighbouringChunksShareAcrossWetEdges) {
  QualityCore w(4, 4);
  w.waterRect(0, 8, 31, 15, 1.0f);  // chunks 0 and 1, 8 wet pairs across their edge
  for (int x = 0; x <= 31; ++x) w.solid(x, 7);
  CoreOf(w.core()).oxygenStore.levels[0] = 0.5;
  const double days = 0.01;
  OxygenTick(w, days);
  // min(20 x 0.01, 0.5) = 0.2, so 128 x 8 x 0.2 x 0.0625 x 0.25 = 3.2 moves. Over a mass of 128
  // that is 0.025: the levels become 0.525 and 0.975, and what one chunk gains the other loses.
  const double moved = 128.0 * 8 * std::min(20 * days, 0.5) * 0.0625 * 0.5 * 0.5;  // from chunk 1 to chunk 0
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(0, 8), 0.5 + moved / 128.0);
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(16, 8), 1.0 - moved / 128.0);
}

TEST(OxygenPass, ColdWaterNeedsMoreOxygenToMoveTheLevel) {
  QualityCore w = Pond();
  for (int x = 0; x <= 15; ++x) w.solid(x, 7);
  for (int y = 8; y <= 15; ++y)
    for (int x = 0; x <= 15; ++x) w.temperature(x, y, 0.0f);
  CoreOf(w.core()).oxygenStore.demand[0] = OxygenDemand{0.128, 0.0, 0.0};
  OxygenTick(w, 0.01);
  // The same demand took 0.1 at 20 degrees. Water at 0 degrees holds 1.604 times as much, so the
  // level falls by about 0.0623.
  EXPECT_DOUBLE_EQ(w.core().oxygenLevel(0, 8), 1.0 - 0.1 / 1.6043956043956045);
}

}  // namespace
