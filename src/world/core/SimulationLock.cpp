// The tick's way into the simulation lock: wait until no command is announced, without pinning a core.
#include "world/core/SimulationLock.h"

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

constexpr int SpinsBeforeYield = 64;

}  // namespace

void SimulationLock::enterForTick() {
  int spins = 0;
  while (waiters.load() > 0) {
    if (spins < SpinsBeforeYield) {
      ++spins;
      CpuRelax();
    } else {
      std::this_thread::yield();
    }
  }
  mutex.lock();
}
