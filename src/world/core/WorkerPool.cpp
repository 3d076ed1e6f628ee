// The tick's worker threads: a job is handed out by a generation counter, tasks are claimed one by one.
#include "world/core/WorkerPool.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "util/CorvanLog.h"

namespace {

constexpr int kMaxTickThreads = 8;
// Spins (about 2 ms) before an idle worker sleeps: a tick hands out its jobs with up to a
// millisecond of serial work between them, and waking a sleeping thread costs more than that.
constexpr int kWorkerSpinsBeforeSleep = 100000;

}  // namespace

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

WorkerPool::WorkerPool(int threads) {
  const int workers = std::clamp(threads, 1, kMaxTickThreads) - 1;
  workers_.reserve(size_t(workers));
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
  stopping_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::open(int count, void* context, TaskFn call) {
  // A worker that woke late for the last job may still be on its way out: the job's fields are
  // written only while no worker is inside.
  SpinUntil([this] { return busyWorkers_.load() == 0; });
  context_ = context;
  call_ = call;
  count_ = count;
  controlWord_ = _mm_getcsr();
  nextTask_.store(0);
  finished_.store(0);
  if (workers_.empty()) return;
  jobOpen_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
}

void WorkerPool::join() {
  runTasks();
  SpinUntil([this] { return finished_.load() == count_; });
  jobOpen_.store(false);
}

void WorkerPool::runTasks() {
  for (int task = nextTask_.fetch_add(1); task < count_; task = nextTask_.fetch_add(1)) {
    call_(context_, task);
    finished_.fetch_add(1);
  }
}

void WorkerPool::workerLoop() {
  // Generation 0 is the pool's start: a worker that starts late still takes part in the first job.
  uint32_t seen = 0;
  for (;;) {
    for (int spins = 0; generation_.load() == seen && spins < kWorkerSpinsBeforeSleep; ++spins) _mm_pause();
    generation_.wait(seen);
    seen = generation_.load();
    if (stopping_.load()) return;
    busyWorkers_.fetch_add(1);
    // The job may be over already (the caller did every task); its fields are then not read.
    if (jobOpen_.load()) {
      const unsigned saved = _mm_getcsr();
      _mm_setcsr(controlWord_);
      runTasks();
      _mm_setcsr(saved);
    }
    busyWorkers_.fetch_sub(1);
  }
}
