// The simulation lock: one recursive mutex and an atomic count of the threads that announced they want it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class SimulationLock {
 public:
  // Locked entry of a command or edit: announce, take the mutex (again, if this thread holds it), withdraw.
  void enter() {
    waiters.fetch_add(1);
    mutex.lock();
    waiters.fetch_sub(1);
  }

  // The tick never announces itself: it lets every announced caller go first, then takes the mutex.
  // A short spin keeps the hand-over quick; after it the thread yields, so a long command does not
  // keep a core busy.
  void enterForTick();

  void leave() { mutex.unlock(); }

  std::recursive_mutex mutex;
  std::atomic<int32_t> waiters{0};
};

// Holds the lock for one scope (entered the way Enter says); releases it also when the work throws.
template <void (SimulationLock::*Enter)()>
class SimulationLockScope {
 public:
  explicit SimulationLockScope(SimulationLock& lock) : lock_(lock) { (lock_.*Enter)(); }
  ~SimulationLockScope() { lock_.leave(); }
  SimulationLockScope(const SimulationLockScope&) = delete;
  SimulationLockScope& operator=(const SimulationLockScope&) = delete;

 private:
  SimulationLock& lock_;
};

// One locked operation.
using SimulationLockGuard = SimulationLockScope<&SimulationLock::enter>;
// One tick.
using TickLockGuard = SimulationLockScope<&SimulationLock::enterForTick>;
