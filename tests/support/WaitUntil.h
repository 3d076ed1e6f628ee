// A test's wait for a sign (a file, a line of output, a process's state): polled, bounded, never for good.
#pragma once

#include <chrono>
#include <thread>

namespace tn::test {

// True once condition() holds; false when it did not within the bound.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds bound,
               std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace tn::test
