// The season curves at the starts of the seasons at noon and midnight, as the simulation object reads them.
#include <gtest/gtest.h>

#include "QualityWorld.h"

namespace {

struct SeasonCase {
  double yearFraction;
  double hour;
  double air;
  double daylight;
  double sunFactor;
  int season;
};

// 7 + 13 cos(2 pi (y - 0.375)) + 4 cos(2 pi (h - 0.625)): the cosines are +-sqrt(2)/2 at these times.
constexpr SeasonCase Cases[] = {
    {0.00, 12, 0.6360389693210724, 1.0, 0.5757359312880715, 0},  // spring
    {0.00, 0, -5.020815280171309, 0.0, 0.5757359312880715, 0},
    {0.25, 12, 19.020815280171307, 1.0, 1.4242640687119285, 1},  // summer
    {0.25, 0, 13.363961030678928, 0.0, 1.4242640687119285, 1},
    {0.50, 12, 19.020815280171307, 1.0, 1.4242640687119285, 2},  // autumn
    {0.50, 0, 13.363961030678928, 0.0, 1.4242640687119285, 2},
    {0.75, 12, 0.6360389693210724, 1.0, 0.5757359312880715, 3},  // winter
    {0.75, 0, -5.020815280171309, 0.0, 0.5757359312880715, 3},
};

TEST(SeasonCurves, SeasonStartsAtNoonAndMidnight) {
  QualityCore w(2, 2);
  for (const SeasonCase& c : Cases) {
    w.clock(c.yearFraction, c.hour);
    SCOPED_TRACE(testing::Message() << "y " << c.yearFraction << " hour " << c.hour);
    EXPECT_NEAR(w.core().clocks().season().airTemperature(), c.air, 1e-12);
    EXPECT_EQ(w.core().clocks().season().daylight(), c.daylight);
    EXPECT_NEAR(w.core().clocks().season().seasonalSunFactor(), c.sunFactor, 1e-12);
    EXPECT_EQ(Seasons::seasonIndex(w.core().clocks().season().yearFraction()), c.season);
  }
}

TEST(SeasonCurves, GroundTemperatureFollowsTheSeasonWithinOneToForty) {
  QualityCore w(2, 2);
  w.clock(0.375, 0);
  EXPECT_NEAR(w.core().clocks().season().groundTemperature(), 20.0, 1e-12);
  w.clock(0.25, 0);
  EXPECT_NEAR(w.core().clocks().season().groundTemperature(), 7.0 + 13.0 * 0.7071067811865476, 1e-12);
  w.clock(0.0, 0);
  EXPECT_EQ(w.core().clocks().season().groundTemperature(), 1.0);
  w.clock(0.875, 0);
  EXPECT_EQ(w.core().clocks().season().groundTemperature(), 1.0);
}

TEST(SeasonCurves, StartStateIsSpringMorning) {
  QualityCore w(2, 2);
  // 40000 units into the day (08:00), year clock 120000 (y = 0.1).
  EXPECT_NEAR(w.core().clocks().season().yearFraction(), 0.1, 1e-15);
  EXPECT_NEAR(w.core().clocks().season().daylight(), 0.5, 1e-12);
}

}  // namespace
