// A small pool of tick worker threads: parts of a phase run as numbered tasks, the calling thread joins in.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

#include <emmintrin.h>

// Waits on a tick thread until ready() holds: spinning first, for a tick's waits are short (a wait of
// up to about a millisecond stays on the core; giving the core away and getting it back costs a
// system call, dear on a virtual machine), then yielding the core between looks.
template <class Ready>
void SpinUntil(Ready&& ready) {
  constexpr int kSpinsBeforeYield = 40000;
  for (int spins = 0; !ready(); ++spins) {
    if (spins < kSpinsBeforeYield) {
      _mm_pause();
    } else {
      std::this_thread::yield();
    }
  }
}

class WorkerPool {
 public:
  // threads counts the calling thread: 1 starts no worker and runs every task on the caller.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return int(workers_.size()) + 1; }

  // Calls fn(task) once for every task in [0, count), spread over the caller and the workers, and
  // returns when all have finished. Tasks are taken in increasing order, and every thread of the
  // pool takes part in every job, so a task may wait for a lower one, or for a higher one as long
  // as count is at most threads(). The workers run with the caller's floating-point control word
  // (flush-to-zero), so they compute as it does.
  template <class Fn>
  void run(int count, Fn&& fn) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
      for (int task = 0; task < count; ++task) fn(task);
      return;
    }
    begin(count, fn);
    join();
  }
  // Hands the tasks of [0, count) to the workers and returns at once, so that the caller can do other
  // work meanwhile; join() then takes part in what is left and returns when all have finished. fn must
  // live until then, and no other job may start in between. Without workers, join() runs them all.
  template <class Fn>
  void begin(int count, Fn& fn) {
    using Task = std::remove_reference_t<Fn>;
    open(count, const_cast<void*>(static_cast<const void*>(&fn)),
         [](void* context, int task) { (*static_cast<Task*>(context))(task); });
  }
  void join();

 private:
  using TaskFn = void (*)(void* context, int task);
  void open(int count, void* context, TaskFn call);
  void workerLoop();
  void runTasks();

  std::vector<std::thread> workers_;
  // The job: its generation (raised per job, wakes the workers), tasks and the caller's MXCSR.
  std::atomic<uint32_t> generation_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> jobOpen_{false};
  void* context_ = nullptr;
  TaskFn call_ = nullptr;
  int count_ = 0;
  unsigned controlWord_ = 0;
  std::atomic<int> nextTask_{0};
  std::atomic<int> finished_{0};
  std::atomic<int> busyWorkers_{0};
};

// TN_THREADS, read once: the threads a tick may use; by default the machine's cores less one, at
// least 1 and at most 8. A value that is no whole number from 1 to 8 is refused with a log line.
int TickThreadsSetting();
// The same rule for a given text (null: unset) and number of cores.
int TickThreadsFrom(const char* text, unsigned cores);
