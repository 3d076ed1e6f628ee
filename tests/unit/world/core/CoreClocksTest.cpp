// The water core's clocks alone: years counted on and stopping at the largest year, the time of day,
// and the year fraction the main thread sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "world/core/CoreClocks.h"
#include "world/core/TimeUnits.h"

namespace {

// Drives a bare CoreClocks with no simulation around it: each table row presets the public count
// or clocks, makes one call and reads the result back through the getters. The largest int32_t
// value serves as the year at which counting must stop instead of overflowing. Comparisons are
// exact, without a tolerance.
constexpr int32_t kLastYear = std::numeric_limits<int32_t>::max();

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
int32_t PublishedYear(const tn::CoreClocks& clocks) {
  int year = 0;
  EXPECT_TRUE(clocks.year(year));
  return year;
}

}  // namespace

// Three years and 7 units turn year 1 into 4 with 7 left on the clock. From the year before the
// last, five years count only once, and the clock still folds to 0.
TEST(CoreClocks, AdvanceCountsWholeYearsAndStopsAtTheLastYear) {
  struct Case {
    int32_t yearBefore;
    double clockBefore;
    double step;
    int32_t yearAfter;
    double clockAfter;
  } cases[] = {
      {1, 0.0, 3 * YearUnits + 7.0, 4, 7.0},
      {kLastYear - 1, 0.0, 5 * YearUnits, kLastYear, 0.0},
      {kLastYear, YearUnits - 1.0, 1.0, kLastYear, 0.0},
  };
  for (const Case& c : cases) {
    tn::CoreClocks clocks;
    clocks.yearCount = c.yearBefore;
    clocks.yearClock = c.clockBefore;
    clocks.advance(c.step);
    EXPECT_EQ(clocks.yearsCounted(), c.yearAfter) << c.yearBefore << " " << c.step;
    EXPECT_EQ(PublishedYear(clocks), c.yearAfter) << c.yearBefore << " " << c.step;
    EXPECT_EQ(clocks.yearClockNow(), c.clockAfter) << c.yearBefore << " " << c.step;
    // Total time is not folded: it grows by the full step even when the year count is stuck.
    EXPECT_EQ(clocks.totalTimeNow(), tn::CoreClocks::StartTotalTime + c.step);
  }
}

// Negative times fold upwards: minus a quarter day gives 0.75, and a whole negative day gives 0.0,
// not 1.0.
TEST(CoreClocks, TimeOfDayIsTheFractionOfTheDayInZeroToOne) {
  struct Case {
    double total;
    double fraction;
  } cases[] = {
      {0.0, 0.0}, {DayUnits / 2, 0.5}, {3 * DayUnits + DayUnits / 4, 0.25}, {-DayUnits / 4, 0.75}, {-DayUnits, 0.0},
  };
  for (const Case& c : cases) {
    tn::CoreClocks clocks;
    clocks.totalTimeUnits = c.total;
    EXPECT_EQ(clocks.timeOfDay(), c.fraction) << c.total;
  }
}

// Adding -1e-17 to 1 rounds to 1.0, which has to fold on to 0.0. The clock thereby goes back from
// StartYearClock, so year 1 becomes 2. NAN and INFINITY leave clock and count as they were.
TEST(CoreClocks, SetYearFractionFoldsIntoTheYearAndCountsAYearWhenGoingBack) {
  struct Case {
    int32_t yearBefore;
    double fraction;
    double clockAfter;
    int32_t yearAfter;
  } cases[] = {
      {1, -1e-17, 0.0, 2},            // a tiny negative fraction is the year's start, not its end
      {kLastYear, 0.0, 0.0, kLastYear},
      {1, NAN, tn::CoreClocks::StartYearClock, 1},
      {1, INFINITY, tn::CoreClocks::StartYearClock, 1},
  };
  for (const Case& c : cases) {
    tn::CoreClocks clocks;
    clocks.yearCount = c.yearBefore;
    clocks.setYearFraction(c.fraction);
    EXPECT_EQ(clocks.yearClockNow(), c.clockAfter) << c.fraction;
    EXPECT_EQ(clocks.yearsCounted(), c.yearAfter) << c.fraction;
    // Starts outside the valid range, so a getter that writes nothing shows up.
    double fraction = -1.0;
    EXPECT_TRUE(clocks.yearFraction(fraction));
    EXPECT_EQ(fraction, c.clockAfter / YearUnits) << c.fraction;
  }
}
