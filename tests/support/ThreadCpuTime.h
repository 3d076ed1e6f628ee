// The processor time the calling thread has used: what a test of a hang measures where the work runs
// on the test's own thread, since a busy machine stretches the wall clock but not this.
#pragma once

#include <time.h>

#include <chrono>

namespace tn::test {

inline std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time the thread has used since the stopwatch was made.
class ThreadCpuStopwatch {
 public:
  std::chrono::nanoseconds elapsed() const { return ThreadCpuTime() - start_; }

 private:
  std::chrono::nanoseconds start_ = ThreadCpuTime();
};

}  // namespace tn::test
