// Pacing of the water and refresh threads as pure functions of the clock values.
#include "engine/ThreadPacing.h"

namespace {
// Computes sleeps and deadlines from clock values passed in, keeping no state, so the caller must
// feed each returned deadline into the next call.
constexpr uint64_t kRefreshPeriodMs = 16;
constexpr uint64_t kRefreshMinimumSleepMs = 3;
}  // namespace

int32_t WaterStepIntervalMs(int32_t speedLevel) {
  switch (speedLevel) {
    case 1: return 5;
    case 2: return 2;
    default: return 10;
  }
}

WaterPace NextWaterPace(uint64_t deadline, int32_t intervalMs, uint64_t frequency, uint64_t now) {
  const uint64_t target = deadline + uint64_t(intervalMs) * frequency / 1000;
  if (now < target) return {(target - now) * 1000 / frequency, target};
  if (now - target > frequency / 10) return {0, now};
  return {0, target};
}

RefreshPace NextRefreshPace(uint64_t deadline, uint64_t nowMs) {
  deadline += kRefreshPeriodMs;
  // The margin of 2 upholds the minimum sleep: with a new deadline of 116, time 113 sleeps 3,
  // while 114 also sleeps 3 and moves the deadline to 117.
  if (deadline <= nowMs + 2) return {kRefreshMinimumSleepMs, nowMs + kRefreshMinimumSleepMs};
  return {deadline - nowMs, deadline};
}

int32_t RunningPassMean(int32_t old, double sample) {
  if (old == 0) return int32_t(sample);
  // The cast drops the fraction: 100 with a sample of 105 gives 100.5 and stays 100.
  return int32_t(old * 0.9 + sample * 0.1);
}

bool RefreshPassDue(bool held, bool viewChanged, bool repaintRequested, uint64_t sincePaintedMs, uint64_t heldRepaintMs) {
  return !held || viewChanged || repaintRequested || sincePaintedMs >= heldRepaintMs;
}
