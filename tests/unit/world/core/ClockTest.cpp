// The simulation clocks: advance per tick, year boundary, the setters and the time step.
#include <gtest/gtest.h>

#include <cmath>

#include "CoreWorld.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

namespace {

// Drives the two clocks of a simulation, the running total and the position within the year, by
// ticks and by setters, and compares them with hand-computed values. A tick adds the time step to
// both, whereas setting the year fraction moves only the year clock and setting the time of day
// only the total. Both setters go forwards, into the next year or day if the wanted moment has
// passed. The small readers also fail the test when the simulation reports no value.
double TotalTime(Simulation& ca) {
  double t = 0;
  EXPECT_TRUE(ca.totalTime(t));
  return t;
}

int Year(Simulation& ca) {
  int y = 0;
  EXPECT_TRUE(ca.year(y));
  return y;
}

double YearFraction(Simulation& ca) {
  double f = 0;
  EXPECT_TRUE(ca.yearFraction(f));
  return f;
}

}  // namespace

TEST(Clock, StartValuesAreEightOClockOfDayOneInYearOne) {
  Simulation ca;
  // A day has 120000 units, so 40000 is a third of it, 08:00. The year of 1200000 units starts at
  // 120000, hence the fraction 0.1.
  EXPECT_EQ(TotalTime(ca), 40000.0);
  EXPECT_EQ(Year(ca), 1);
  EXPECT_EQ(YearFraction(ca), 0.1);
  double step = 0;
  EXPECT_TRUE(ca.timeStep(step));
  EXPECT_EQ(step, 1.0);
  EXPECT_DOUBLE_EQ(ca.core.clocks().timeOfDay(), 1.0 / 3.0);
}

TEST(Clock, TickAdvancesBothClocksByTheStep) {
  CoreWorld w(2, 2);
  w.ca->setTimeStep(20);
  w.ca->step();
  w.ca->step();
  EXPECT_EQ(TotalTime(*w.ca), 40040.0);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearClock, 120040.0);
  EXPECT_EQ(Year(*w.ca), 1);
}

TEST(Clock, AdvanceOverTheYearBoundary) {
  CoreWorld w(2, 2);
  w.ca->setTimeStep(1000);
  // The clock stands at 1199500, and the step of 1000 takes it 500 past the end. That rest must
  // carry over into the new year.
  CoreOf(w.ca->core).clockStore.yearClock = YearUnits - 500.0;
  w.ca->step();
  EXPECT_EQ(Year(*w.ca), 2);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearClock, 500.0);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearCount, 2);
  EXPECT_EQ(TotalTime(*w.ca), 41000.0);
}

TEST(Clock, AdvanceExactlyOntoTheBoundaryStartsTheNextYearAtZero) {
  CoreWorld w(2, 2);
  w.ca->setTimeStep(1000);
  // 1199000 + 1000 is exactly the year's length, which already belongs to the next year: the clock
  // must never rest on 1200000.
  CoreOf(w.ca->core).clockStore.yearClock = 1199000.0;
  w.ca->step();
  EXPECT_EQ(Year(*w.ca), 2);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearClock, 0.0);
}

TEST(Clock, SetYearFraction) {
  struct Case {
    double clockBefore;
    double fraction;
    double clockAfter;
    int yearsAdded;
  } cases[] = {
      {600000, 0.25, 300000, 1},  // backwards: the next year begins
      {100000, 0.25, 300000, 0},  // forwards: same year
      {600000, 1.0, 0, 1},        // 1.0 folds to 0
      {0, 1.0, 0, 0},             // already at 0
      {600000, -0.25, 900000, 0}, // -0.25 folds to 0.75
      {600000, 2.5, 600000, 0},   // same place
  };
  // The fraction is folded into 0 to 1 first, 1 excluded, and then compared with the clock: -0.25
  // becomes 0.75 or 900000, which is ahead of 600000, so no year is added.
  for (const Case& c : cases) {
    Simulation ca;
    CoreOf(ca.core).clockStore.yearClock = c.clockBefore;
    ca.setYearFraction(c.fraction);
    EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, c.clockAfter) << c.clockBefore << " " << c.fraction;
    EXPECT_EQ(Year(ca), 1 + c.yearsAdded) << c.clockBefore << " " << c.fraction;
    EXPECT_EQ(TotalTime(ca), 40000.0);
  }
}

TEST(Clock, SetTimeOfDay) {
  const double day = DayUnits;
  const double hour = 5000.0;
  struct Case {
    double totalBefore;
    double fraction;
    double totalAfter;
  } cases[] = {
      {2 * day + 8 * hour, 0.5, 2 * day + 12 * hour},   // 08:00 of day 3 -> 12:00 of day 3
      {2 * day + 14 * hour, 0.5, 3 * day + 12 * hour},  // 14:00 of day 3 -> 12:00 of day 4
      {2 * day + 12 * hour, 0.5, 2 * day + 12 * hour},  // asked for the present time: no change
      {2 * day + 14 * hour, 0.0, 3 * day},               // midnight
      {0, 0.75, 18 * hour},
  };
  // In the second row the clock is at 310000 and noon of that day, 300000, has passed, so the
  // result is 420000, noon of the next day.
  for (const Case& c : cases) {
    Simulation ca;
    CoreOf(ca.core).clockStore.totalTimeUnits = c.totalBefore;
    ca.setTimeOfDay(c.fraction);
    EXPECT_NEAR(CoreOf(ca.core).clockStore.totalTimeUnits, c.totalAfter, 1e-6) << c.totalBefore << " " << c.fraction;
    EXPECT_EQ(TotalTime(ca), CoreOf(ca.core).clockStore.totalTimeUnits);
    EXPECT_EQ(CoreOf(ca.core).clockStore.yearClock, tn::CoreClocks::StartYearClock);
  }
}

TEST(Clock, SetTimeOfDayToThePresentTimeNeverJumpsADay) {
  // Times of day whose fraction does not come out exactly: reading the present time of day and
  // asking for it again must not move the clock by a whole day through a rounding error.
  for (double total : {40000.0, 123456.789, 987654321.123, 3.3e11 + 0.1}) {
    Simulation ca;
    CoreOf(ca.core).clockStore.totalTimeUnits = total;
    ca.setTimeOfDay(ca.core.clocks().timeOfDay());
    // A wrong jump would be 120000 units, so a bound of 1.0 catches it and still forgives
    // rounding.
    EXPECT_LT(std::fabs(CoreOf(ca.core).clockStore.totalTimeUnits - total), 1.0) << total;
  }
}

TEST(Clock, SetTimeStepClamps) {
  struct Case {
    double asked;
    double stored;
  } cases[] = {{0, 1}, {-5, 1}, {0.5, 1}, {1, 1}, {100, 100}, {1000, 1000}, {5000, 1000}, {NAN, 1}};
  for (const Case& c : cases) {
    Simulation ca;
    ca.setTimeStep(c.asked);
    double step = 0;
    ca.timeStep(step);
    EXPECT_EQ(step, c.stored) << c.asked;
  }
}

TEST(Clock, WorldResetRestartsTheClocksAndKeepsTheTimeStep) {
  CoreWorld w(2, 2);
  w.ca->setTimeStep(100);
  // Twelve ticks of 100 bring the total to 41200, and the next line puts the year clock at 600000,
  // so a reset that forgot either would show.
  for (int i = 0; i < 12; ++i) w.ca->step();
  w.ca->setYearFraction(0.5);
  w.ca->clear();
  double step = 0;
  w.ca->timeStep(step);
  // The time step is a setting and not part of the world's time, so clearing leaves it alone.
  EXPECT_EQ(step, 100.0);
  EXPECT_EQ(TotalTime(*w.ca), 40000.0);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.yearClock, tn::CoreClocks::StartYearClock);
  EXPECT_EQ(Year(*w.ca), 1);
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.tickCounter, 0u);
}
