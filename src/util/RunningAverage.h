// The running averages of the tick's timings, which other threads read relaxed.
#pragma once

#include <atomic>

namespace tn {

// The first value is taken as it is, then 0.98 old + 0.02 new.
inline void FeedRunningAverage(std::atomic<double>& average, double value) {
  const double old = average.load(std::memory_order_relaxed);
  average.store(old == 0.0 ? value : 0.98 * old + 0.02 * value, std::memory_order_relaxed);
}

}  // namespace tn
