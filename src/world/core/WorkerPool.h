// A small pool of tick worker threads: parts of a phase run as numbered tasks, the calling thread joins in.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <emmintrin.h>

// How long a tick thread spins on a wait before it sleeps: most of a tick's waits are shorter, and
// giving the core away and getting it back costs system calls, dear on a virtual machine. Longer
// waits are where the machine is busy and the thread waited for is not running: the core is better
// given to it.
inline constexpr std::chrono::microseconds kTickSpinTime{200};

// Whether ready() came to hold within `spin` of spinning.
template <class Ready>
bool SpinFor(std::chrono::microseconds spin, Ready&& ready) {
  if (ready()) return true;
  const auto start = std::chrono::steady_clock::now();
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      _mm_pause();
    }
  } while (std::chrono::steady_clock::now() - start < spin);
  return false;
}

// Sleeps a moment (some tens of microseconds) on a tick thread that waits for another.
void TickNap();

// Waits on a tick thread until ready() holds: spinning for kTickSpinTime, then napping between looks.
template <class Ready>
void SpinUntil(Ready&& ready) {
  if (SpinFor(kTickSpinTime, ready)) return;
  while (!ready()) TickNap();
}

// The threads a pool offers its jobs to, learnt from the jobs: all while the workers called come in
// time; after a run of jobs they came late to (their cores busy with other programs), half as many,
// then one more thread tried now and then, less often after each try that comes late again.
class PoolWidth {
 public:
  // Jobs are judged in windows of this many jobs the workers were called to; this many late ones in a
  // window shrink the width. A shrunk width tries one more thread after GrowAfterJobs jobs, after each
  // try that failed twice as many, up to MostGrowAfterJobs.
  static constexpr int JudgedJobs = 32;
  static constexpr int LateJobsToShrink = 2;
  static constexpr int GrowAfterJobs = 64;
  static constexpr int MostGrowAfterJobs = 8192;

  explicit PoolWidth(int threads);
  int width() const { return width_; }
  // After each job: whether workers were called to it, and whether they came late.
  void afterJob(bool called, bool late);
  // Keeps the width at every thread whatever the workers do (tests that must see the parallel paths
  // also on a slow or busy machine, e.g. under ThreadSanitizer).
  void hold() {
    held_ = true;
    width_ = threads_;
  }

 private:
  int threads_;
  int width_;
  int growAfterJobs_;
  int judgedJobs_ = 0;    // jobs with workers called in this window
  int lateJobs_ = 0;      // of those, the jobs they came late to
  int narrowJobs_ = 0;    // jobs since the width last changed (while shrunk)
  bool probing_ = false;  // the width grew after shrinking: a late window takes it straight back
  bool held_ = false;     // hold(): the width stays at threads_
};

class WorkerPool {
 public:
  // threads counts the calling thread: 1 starts no worker and runs every task on the caller.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return int(seats_.size()) + 1; }
  // The threads the next job is offered to, the caller included: threads() while the workers come when
  // called; fewer while they come late (their cores are busy with other work), growing back once
  // those that are called come in time. Which thread does a task never changes its result.
  int width() const { return width_.width(); }
  // Offers every job to every thread from now on (see PoolWidth::hold).
  void holdWidth() { width_.hold(); }

  // Calls fn(task) once for every task in [0, count), spread over the caller and the workers, and
  // returns when all have finished. Tasks are taken in increasing order, so a task may wait for a
  // lower one (a thread has taken it); it must never wait for a higher one, which the caller may have
  // to do itself after it. The workers run with the caller's floating-point control word
  // (flush-to-zero), so they compute as it does.
  template <class Fn>
  void run(int count, Fn&& fn) {
    if (count <= 0) return;
    if (seats_.empty() || count == 1) {
      for (int task = 0; task < count; ++task) fn(task);
      return;
    }
    begin(count, fn);
    join();
  }
  // Hands the tasks of [0, count) to the workers and returns at once, so that the caller can do other
  // work meanwhile; join() then takes part in what is left and returns when all have finished. fn must
  // live until then, and no other job may start in between. Without workers (or while none is offered
  // jobs), join() runs them all.
  template <class Fn>
  void begin(int count, Fn& fn) {
    using Task = std::remove_reference_t<Fn>;
    open(count, const_cast<void*>(static_cast<const void*>(&fn)),
         [](void* context, int task) { (*static_cast<Task*>(context))(task); });
  }
  void join();
  // A tick that went to one thread because no worker was offered its jobs: counts as a window of jobs
  // towards trying more threads again.
  void passOver();

 private:
  using TaskFn = void (*)(void* context, int task);
  // A worker's place: the job generation it is called to (it sleeps on it).
  struct alignas(64) Seat {
    std::atomic<uint32_t> call{0};
  };
  void open(int count, void* context, TaskFn call);
  void workerLoop(Seat& seat);
  void runTasks();
  // After a job the workers were called to: whether they came in time, and the width from there.
  void judgeJob(int64_t endNanos, int64_t endWaitNanos);

  std::vector<std::thread> workers_;
  std::unique_ptr<Seat[]> seatStorage_;
  std::vector<Seat*> seats_;
  // The job: its tasks and the caller's MXCSR, written only while no worker is inside.
  std::atomic<bool> stopping_{false};
  std::atomic<bool> jobOpen_{false};
  void* context_ = nullptr;
  TaskFn call_ = nullptr;
  int count_ = 0;
  unsigned controlWord_ = 0;
  std::atomic<int> nextTask_{0};
  std::atomic<int> finished_{0};
  std::atomic<int> busyWorkers_{0};
  // When the job was offered (steady clock, ns); the workers called and those that came in time or late.
  std::atomic<int64_t> openedAt_{0};
  std::atomic<int> cameInTime_{0};
  std::atomic<int> cameLate_{0};
  // The caller's own: the generation, the workers called to this job and the width.
  uint32_t generation_ = 0;
  int called_ = 0;
  PoolWidth width_{1};
};

// The most threads a tick uses (the cells phase keeps books for that many bands).
inline constexpr int kMaxTickThreads = 8;

// TN_THREADS, read once: the threads a tick may use; by default the machine's cores less one, at
// least 1 and at most kMaxTickThreads. Any other value is refused with a log line.
int TickThreadsSetting();
// The same rule for a given text (null: unset) and number of cores.
int TickThreadsFrom(const char* text, unsigned cores);
