// Thread pacing: tick intervals by speed level, the water deadline, the refresh period, pass means.
#include <gtest/gtest.h>

#include "engine/ThreadPacing.h"

namespace {
// Checks the pacing arithmetic with clock readings passed in as numbers, so no thread runs,
// nothing sleeps and the results are exact. Water pacing counts in counter ticks, 1000 to a
// millisecond at this frequency, and returns its sleep in milliseconds; refresh pacing counts in
// milliseconds throughout.
constexpr uint64_t kFrequency = 1000000;  // counter ticks a second

TEST(WaterPacing, IntervalsBySpeedLevel) {
  EXPECT_EQ(WaterStepIntervalMs(0), 10);
  EXPECT_EQ(WaterStepIntervalMs(1), 5);
  EXPECT_EQ(WaterStepIntervalMs(2), 2);
}

// The reading now and the expected deadline are in ticks, the expected sleep in milliseconds.
struct WaterCase {
  const char* what;
  uint64_t now;
  uint64_t sleepMs;
  uint64_t deadline;
};

class WaterPacing : public ::testing::TestWithParam<WaterCase> {};
void PrintTo(const WaterCase& c, std::ostream* out) { *out << c.what; }

// Deadline 1 000 000, interval 10 ms: the target is 1 010 000.
TEST_P(WaterPacing, SleepsUntilTheTargetRunsOnWhenLateDropsAStall) {
  const WaterPace pace = NextWaterPace(1000000, 10, kFrequency, GetParam().now);
  EXPECT_EQ(pace.sleepMs, GetParam().sleepMs) << GetParam().what;
  EXPECT_EQ(pace.deadline, GetParam().deadline) << GetParam().what;
}

// Early by 7000 ticks means 7 ms of sleep. Up to 100 ms late the deadline still moves by one
// interval only, so the next steps run without sleep until they catch up. One tick later the
// backlog is dropped and the deadline becomes the current time.
INSTANTIATE_TEST_SUITE_P(Table, WaterPacing,
                         ::testing::Values(WaterCase{"early", 1003000, 7, 1010000},
                                           WaterCase{"exactly on time", 1010000, 0, 1010000},
                                           WaterCase{"behind, catching up", 1060000, 0, 1010000},
                                           WaterCase{"100 ms behind still catches up", 1110000, 0, 1010000},
                                           WaterCase{"stalled", 1110001, 0, 1110001}));

// The target is 1000 + 16 = 1016. At 1014 only 2 ms are left, so the sleep is raised to 3 and the
// deadline follows to 1017.
TEST(RefreshPacing, SixteenMillisecondsWithAtLeastThreeOfSleep) {
  EXPECT_EQ(NextRefreshPace(1000, 1005).sleepMs, 11u);
  EXPECT_EQ(NextRefreshPace(1000, 1005).deadline, 1016u);
  EXPECT_EQ(NextRefreshPace(1000, 1013).sleepMs, 3u);  // 3 ms left: still enough
  EXPECT_EQ(NextRefreshPace(1000, 1013).deadline, 1016u);
  EXPECT_EQ(NextRefreshPace(1000, 1014).sleepMs, 3u);  // 2 ms left: the deadline moves
  EXPECT_EQ(NextRefreshPace(1000, 1014).deadline, 1017u);
  EXPECT_EQ(NextRefreshPace(1000, 1100).sleepMs, 3u);  // a long pass: no burst afterwards
  EXPECT_EQ(NextRefreshPace(1000, 1100).deadline, 1103u);
}

// A mean of 0 stands for no sample yet and takes the first one, cut to a whole number. After that
// a new sample weighs one tenth: 900 + 200 = 1100.
TEST(RefreshPacing, PassMeansStartWithTheSampleThenSmooth) {
  EXPECT_EQ(RunningPassMean(0, 1234.9), 1234);
  EXPECT_EQ(RunningPassMean(1000, 2000), 1100);
  EXPECT_EQ(RunningPassMean(1000, 0), 900);
}

TEST(RefreshPacing, AHeldViewIsPaintedAtOnceWhenItOrItsContentChanges) {
  struct Case {
    const char* name;
    bool held, viewChanged, repaintRequested;
    uint64_t sincePaintedMs;
    bool due;
  };
  const Case cases[] = {
      {"running water: every cycle", false, false, false, 0, true},
      {"held, nothing new", true, false, false, 10, false},
      {"held, a tile placed or an overlay switched", true, false, true, 10, true},
      {"held, the view moved", true, true, false, 10, true},
      {"held, the slow repaint", true, false, false, 250, true},
  };
  // The last argument is the period of the slow repaint: a held view with nothing new waits at 10
  // ms and is due at 250.
  for (const Case& c : cases) {
    EXPECT_EQ(RefreshPassDue(c.held, c.viewChanged, c.repaintRequested, c.sincePaintedMs, 250), c.due) << c.name;
  }
}
}  // namespace
