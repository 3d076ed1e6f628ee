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

// Holds the lock for one locked operation; releases it also when the work throws.
class SimulationLockGuard {
 public:
  explicit SimulationLockGuard(SimulationLock& lock) : lock_(lock) { lock_.enter(); }
  ~SimulationLockGuard() { lock_.leave(); }
  SimulationLockGuard(const SimulationLockGuard&) = delete;
  SimulationLockGuard& operator=(const SimulationLockGuard&) = delete;

 private:
  SimulationLock& lock_;
};

// Holds the lock for one tick.
class TickLockGuard {
 public:
  explicit TickLockGuard(SimulationLock& lock) : lock_(lock) { lock_.enterForTick(); }
  ~TickLockGuard() { lock_.leave(); }
  TickLockGuard(const TickLockGuard&) = delete;
  TickLockGuard& operator=(const TickLockGuard&) = delete;

 private:
  SimulationLock& lock_;
};
