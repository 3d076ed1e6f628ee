// The timing rules of the engine's threads: the water thread's tick pace and the refresh thread's period.
#pragma once

#include <cstdint>

// Milliseconds per tick for the speed level of the console's "speed": 10, 5 or 2.
int32_t WaterStepIntervalMs(int32_t speedLevel);

struct WaterPace {
  uint64_t sleepMs = 0;   // to sleep before the next tick
  uint64_t deadline = 0;  // the counter value the next tick is paced from
};
// After a tick: the next deadline on the high-resolution counter. A thread behind its target runs
// on without sleeping; one more than 100 ms behind drops the missed time instead of ticking in a burst.
WaterPace NextWaterPace(uint64_t deadline, int32_t intervalMs, uint64_t frequency, uint64_t now);

struct RefreshPace {
  uint64_t sleepMs = 0;
  uint64_t deadline = 0;  // milliseconds
};
// After a refresh cycle: 16 ms from the last deadline, but never less than 3 ms of sleep.
RefreshPace NextRefreshPace(uint64_t deadline, uint64_t nowMs);

// While the water is held nothing moves, so the refresh thread paints only what asks for it: a view
// other than the painted one, a repaint request it has not painted yet, or heldRepaintMs passing.
// Running water is painted every cycle.
bool RefreshPassDue(bool held, bool viewChanged, bool repaintRequested, uint64_t sincePaintedMs, uint64_t heldRepaintMs);

// The running mean of a pass figure: 0.9 of the old value and 0.1 of the sample; the sample itself
// while the figure is still 0.
int32_t RunningPassMean(int32_t old, double sample);
