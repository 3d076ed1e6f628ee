// The season and day curves at their landmarks.
#include <gtest/gtest.h>

#include "world/core/Seasons.h"

namespace {
// Checks the day and season curves at their extremes, zeros and switching points. airTemperature()
// takes both of its times in time units, while the other season functions take the year as a
// fraction and the daylight functions take the day as one. Summer peaks at 0.375 and winter at
// 0.875, half a year apart.
constexpr double kHour = DayUnits / 24.0;

TEST(Seasons, AirTemperatureExtremes) {
  EXPECT_NEAR(Seasons::airTemperature(15 * kHour, 0.375 * YearUnits), 24.0, 1e-12);
  EXPECT_NEAR(Seasons::airTemperature(3 * kHour, 0.875 * YearUnits), -10.0, 1e-12);
}

// Exact comparison on purpose: a bare sine leaves a remainder of about 1e-16 at its zero, which
// would count as light.
TEST(Seasons, DaylightIsExactlyZeroAtNightAndItsBounds) {
  struct Case { double hour; double expected; };
  for (Case c : {Case{0, 0.0}, Case{6, 0.0}, Case{18, 0.0}, Case{23, 0.0}, Case{12, 1.0}}) {
    double h = Seasons::timeOfDay(c.hour * kHour);
    EXPECT_EQ(Seasons::daylight(h), c.expected) << "hour " << c.hour;
  }
  EXPECT_EQ(Seasons::daylight(Seasons::timeOfDay(5 * DayUnits)), 0.0);
  EXPECT_NEAR(Seasons::sunStrength(0.5), Seasons::Pi, 1e-15);
}

// A plain remainder would keep the sign and give -0.25.
TEST(Seasons, TimeOfDayOfNegativeTotalTimeStaysInRange) {
  double h = Seasons::timeOfDay(-0.25 * DayUnits);
  EXPECT_GE(h, 0.0);
  EXPECT_LT(h, 1.0);
  EXPECT_NEAR(h, 0.75, 1e-12);
}

TEST(Seasons, WinterMidpoint) {
  EXPECT_NEAR(Seasons::vegetationActivity(0.875), -0.55, 1e-12);
  EXPECT_TRUE(Seasons::isWinterRest(0.875));
  EXPECT_EQ(Seasons::fungusSeason(0.875), 0.0);
  EXPECT_TRUE(Seasons::isColdSeason(0.875));
  EXPECT_DOUBLE_EQ(Seasons::groundTemperature(0.875), 1.0);
}

// The raw activity goes above 1 in summer and below 0 in winter; only the clamped form stops at 1.
TEST(Seasons, SummerFactors) {
  EXPECT_NEAR(Seasons::vegetationActivity(0.375), 1.25, 1e-12);
  EXPECT_DOUBLE_EQ(Seasons::clampedVegetationActivity(0.375), 1.0);
  EXPECT_NEAR(Seasons::seasonalSunFactor(0.375), 1.6, 1e-12);
  EXPECT_NEAR(Seasons::seasonalSunFactor(0.875), 0.4, 1e-12);
  EXPECT_NEAR(Seasons::fungusSeason(0.6), 1.0, 1e-12);
  EXPECT_FALSE(Seasons::isColdSeason(0.375));
}

// The cold season runs across the turn of the year, so it holds at both ends of the range and not
// between the bounds.
TEST(Seasons, ColdSeasonBounds) {
  EXPECT_FALSE(Seasons::isColdSeason(0.715));
  EXPECT_TRUE(Seasons::isColdSeason(0.716));
  EXPECT_TRUE(Seasons::isColdSeason(0.034 + 1.0 - 1.0));
  EXPECT_FALSE(Seasons::isColdSeason(0.035));
}

// A quarter's first moment belongs to the new season. Values outside the year fold in: 1.1 acts as
// 0.1 and -0.1 as 0.9.
TEST(Seasons, SeasonIndexByQuarter) {
  struct Case { double y; int index; };
  for (Case c : {Case{0.0, 0}, Case{0.2499, 0}, Case{0.25, 1}, Case{0.5, 2}, Case{0.75, 3}, Case{0.9999, 3},
                 Case{1.1, 0}, Case{-0.1, 3}}) {
    EXPECT_EQ(Seasons::seasonIndex(c.y), c.index) << "y " << c.y;
  }
}
}  // namespace
