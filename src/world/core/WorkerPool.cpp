// The tick's worker threads: jobs offered by generation, tasks claimed one by one, fewer workers while late.
#include "world/core/WorkerPool.h"

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "util/CorvanLog.h"

namespace {

// A worker called to a job that comes more than this after the call comes late: waking a sleeping
// worker takes tens of microseconds, a worker whose core runs another program's slice milliseconds.
constexpr int64_t kPoolLateNanos = 500'000;
// A caller that waits this long for the workers' last tasks waits for a worker that is not running.
constexpr int64_t kPoolStallNanos = 2'000'000;

int64_t PoolNanosNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TickNap() { std::this_thread::sleep_for(std::chrono::microseconds(20)); }

int TickThreadsFrom(const char* text, unsigned cores) {
  const int fallback = std::clamp(int(cores) - 1, 1, kMaxTickThreads);
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > kMaxTickThreads) {
    TN_LOG(LogWarn, "TN_THREADS=%s is no whole number from 1 to %d, using %d", text, kMaxTickThreads, fallback);
    return fallback;
  }
  return int(value);
}

int TickThreadsSetting() {
  static const int threads = TickThreadsFrom(std::getenv("TN_THREADS"), std::thread::hardware_concurrency());
  return threads;
}

WorkerPool::WorkerPool(int threads) : width_(std::clamp(threads, 1, kMaxTickThreads)) {
  const int workers = std::clamp(threads, 1, kMaxTickThreads) - 1;
  seatStorage_ = std::make_unique<Seat[]>(size_t(workers));
  for (int i = 0; i < workers; ++i) seats_.push_back(&seatStorage_[size_t(i)]);
  workers_.reserve(size_t(workers));
  for (Seat* seat : seats_) workers_.emplace_back([this, seat] { workerLoop(*seat); });
}

WorkerPool::~WorkerPool() {
  stopping_.store(true);
  for (Seat* seat : seats_) {
    seat->call.fetch_add(1);
    seat->call.notify_one();
  }
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::open(int count, void* context, TaskFn call) {
  // A worker that came late for the last job may still be on its way out: the job's fields are
  // written only while no worker is inside.
  SpinUntil([this] { return busyWorkers_.load() == 0; });
  context_ = context;
  call_ = call;
  count_ = count;
  controlWord_ = _mm_getcsr();
  nextTask_.store(0);
  finished_.store(0);
  if (seats_.empty()) return;
  cameInTime_.store(0);
  called_ = std::min(width_.width(), count) - 1;
  openedAt_.store(called_ > 0 ? PoolNanosNow() : 0);
  jobOpen_.store(true);
  ++generation_;
  // Only the workers of the width are called; the others sleep on.
  for (int i = 0; i < called_; ++i) {
    seats_[size_t(i)]->call.store(generation_);
    seats_[size_t(i)]->call.notify_one();
  }
}

void WorkerPool::join() {
  runTasks();
  int64_t endWait = 0;
  if (finished_.load() != count_) {
    const int64_t waitStart = called_ > 0 ? PoolNanosNow() : 0;
    SpinUntil([this] { return finished_.load() == count_; });
    if (called_ > 0) endWait = PoolNanosNow() - waitStart;
  }
  jobOpen_.store(false);
  if (!seats_.empty()) judgeJob(called_ > 0 ? PoolNanosNow() : 0, endWait);
}

void WorkerPool::judgeJob(int64_t endNanos, int64_t endWaitNanos) {
  bool lateJob = false;
  if (called_ > 0) {
    const int late = cameLate_.exchange(0);
    const int came = cameInTime_.load() + late;
    lateJob = late > 0 || endWaitNanos > kPoolStallNanos || (endNanos - openedAt_.load() > kPoolLateNanos && came < called_);
  }
  width_.afterJob(called_ > 0, lateJob);
}

void WorkerPool::passOver() {
  for (int job = 0; job < PoolWidth::JudgedJobs; ++job) width_.afterJob(false, false);
}

PoolWidth::PoolWidth(int threads) : threads_(threads), width_(threads), growAfterJobs_(GrowAfterJobs) {}

void PoolWidth::afterJob(bool called, bool late) {
  if (held_) return;
  if (called) {
    lateJobs_ += late ? 1 : 0;
    if (++judgedJobs_ >= JudgedJobs) {
      const bool shrink = lateJobs_ >= LateJobsToShrink;
      if (shrink) {
        // A try of one more thread that came late goes back at once and waits longer before the next.
        if (probing_) growAfterJobs_ = std::min(2 * growAfterJobs_, MostGrowAfterJobs);
        width_ = probing_ ? width_ - 1 : std::max(1, width_ / 2);
      } else if (probing_) {
        growAfterJobs_ = GrowAfterJobs;
      }
      probing_ = false;
      judgedJobs_ = 0;
      lateJobs_ = 0;
      if (shrink) {
        narrowJobs_ = 0;
        return;
      }
    }
  }
  // One more thread once the shrunk width has held for a while, judged over whole windows.
  if (width_ < threads_ && ++narrowJobs_ >= growAfterJobs_ && judgedJobs_ == 0) {
    ++width_;
    probing_ = true;
    narrowJobs_ = 0;
  }
}

void WorkerPool::runTasks() {
  for (int task = nextTask_.fetch_add(1); task < count_; task = nextTask_.fetch_add(1)) {
    call_(context_, task);
    finished_.fetch_add(1);
  }
}

void WorkerPool::workerLoop(Seat& seat) {
  // Generation 0 is the pool's start: a worker that starts late still takes part in the first job.
  uint32_t seen = 0;
  for (;;) {
    // Spinning a moment first: the tick's next job often follows within a few tens of microseconds.
    if (!SpinFor(kTickSpinTime, [&] { return seat.call.load() != seen; })) seat.call.wait(seen);
    seen = seat.call.load();
    if (stopping_.load()) return;
    busyWorkers_.fetch_add(1);
    const bool late = PoolNanosNow() - openedAt_.load() > kPoolLateNanos;
    // The job may be over already (the caller did every task); its fields are then not read.
    if (jobOpen_.load()) {
      (late ? cameLate_ : cameInTime_).fetch_add(1);
      const unsigned saved = _mm_getcsr();
      _mm_setcsr(controlWord_);
      runTasks();
      _mm_setcsr(saved);
    } else if (late) {
      cameLate_.fetch_add(1);
    }
    busyWorkers_.fetch_sub(1);
  }
}
