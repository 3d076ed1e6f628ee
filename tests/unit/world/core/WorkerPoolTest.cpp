// The tick's worker pool: every task once, tasks that wait on lower ones, the width learnt from late
// workers, a job begun while the caller works on, the caller's FP mode, TN_THREADS.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/FloatingPointGuard.h"
#include "world/core/WorkerPool.h"

namespace {

TEST(WorkerPool, RunsEveryTaskOnceForAnyCountAndThreads) {
  for (int threads : {1, 2, 4, 8}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (int count : {0, 1, 3, 8, 50}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      for (int job = 0; job < 20; ++job) pool.run(count, [&](int task) { runs[size_t(task)].fetch_add(1); });
      for (int task = 0; task < count; ++task) EXPECT_EQ(runs[size_t(task)].load(), 20) << threads << " " << task;
    }
  }
}

TEST(WorkerPool, TasksMayWaitOnLowerTasks) {
  // The cells phase's pattern: task k waits for task k - 1 to pass each step. Lower tasks have been
  // taken by some thread, so this ends however few threads come.
  constexpr int kSteps = 20;
  for (int threads : {2, 3, 8}) {
    WorkerPool pool(threads);
    for (int count : {threads, 3 * threads}) {
      std::vector<std::atomic<int>> done(static_cast<size_t>(count));
      for (auto& d : done) d.store(-1);
      pool.run(count, [&](int task) {
        for (int step = 0; step < kSteps; ++step) {
          if (task > 0) SpinUntil([&] { return done[size_t(task) - 1].load() >= step; });
          done[size_t(task)].store(step);
        }
      });
      for (auto& d : done) EXPECT_EQ(d.load(), kSteps - 1);
    }
  }
}

TEST(PoolWidth, ShrinksWhileWorkersComeLateAndTriesMoreThreadsLessOftenAfterEachFailure) {
  constexpr int kWindow = PoolWidth::JudgedJobs, kGrow = PoolWidth::GrowAfterJobs;
  PoolWidth width(7);
  auto jobs = [&width](int count, bool called, bool late) {
    for (int i = 0; i < count; ++i) width.afterJob(called, late);
  };
  jobs(10 * kWindow, true, false);
  EXPECT_EQ(width.width(), 7) << "workers in time";
  jobs(kWindow - PoolWidth::LateJobsToShrink, true, false);
  jobs(PoolWidth::LateJobsToShrink, true, true);
  EXPECT_EQ(width.width(), 3) << "a window with late jobs halves the width";
  jobs(kWindow, true, true);
  EXPECT_EQ(width.width(), 1);
  jobs(kGrow - 1, false, false);
  EXPECT_EQ(width.width(), 1) << "no worker is called at width 1";
  jobs(1, false, false);
  EXPECT_EQ(width.width(), 2) << "one more thread tried";
  jobs(kWindow, true, true);
  EXPECT_EQ(width.width(), 1) << "a failed try goes straight back";
  jobs(2 * kGrow - 1, false, false);
  EXPECT_EQ(width.width(), 1) << "the next try waits twice as long";
  jobs(1, false, false);
  EXPECT_EQ(width.width(), 2);
  jobs(kWindow, true, false);
  EXPECT_EQ(width.width(), 2) << "a try in time is kept";
  jobs(kGrow, true, false);
  EXPECT_EQ(width.width(), 3) << "and the width grows on after the usual wait";
  jobs(5 * (kGrow + kWindow), true, false);
  EXPECT_EQ(width.width(), 7) << "up to all threads once the machine is free";
  // A machine busy for good: late at every width above one. The tries of a second thread come ever
  // further apart, a window of jobs each.
  auto busy = [&width](int count) {
    int wide = 0;
    for (int i = 0; i < count; ++i) {
      wide += width.width() > 1 ? 1 : 0;
      width.afterJob(width.width() > 1, true);
    }
    return wide;
  };
  busy(100000);
  EXPECT_EQ(width.width(), 1);
  EXPECT_LE(busy(4 * PoolWidth::MostGrowAfterJobs), 4 * kWindow);
}

TEST(PoolWidth, AHeldWidthStaysAtEveryThreadAlsoWhenWorkersComeLate) {
  PoolWidth width(7);
  for (int i = 0; i < PoolWidth::JudgedJobs; ++i) width.afterJob(true, true);
  EXPECT_EQ(width.width(), 3);
  width.hold();
  EXPECT_EQ(width.width(), 7) << "holding gives back every thread";
  for (int i = 0; i < 10 * PoolWidth::JudgedJobs; ++i) width.afterJob(true, true);
  EXPECT_EQ(width.width(), 7) << "late workers no longer narrow it";
}

TEST(WorkerPool, ABegunJobRunsOnTheWorkersWhileTheCallerWorksAndJoinFinishesIt) {
  for (int threads : {1, 2, 8}) {
    WorkerPool pool(threads);
    for (int count : {0, 5, 50}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      std::atomic<int> started{0};
      auto task = [&](int t) {
        started.fetch_add(1);
        runs[size_t(t)].fetch_add(1);
      };
      pool.begin(count, task);
      if (threads > 1 && count > 0) {
        // The workers take tasks without the caller, which has not joined yet.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        EXPECT_GT(started.load(), 0) << threads << " threads";
      }
      pool.join();
      for (int t = 0; t < count; ++t) EXPECT_EQ(runs[size_t(t)].load(), 1) << threads << " " << t;
      pool.run(3, [](int) {});  // the pool takes the next job as before
    }
  }
}

TEST(WorkerPool, WorkersComputeWithTheCallersFlushToZero) {
  WorkerPool pool(4);
  FloatingPointGuard flush;
  // The control bits only: the exception flags below them are sticky results of each thread's own work.
  constexpr unsigned kControlBits = ~0x3fu;
  const unsigned expected = _mm_getcsr() & kControlBits;
  std::vector<unsigned> seen(64, 0);
  std::vector<float> results(64, 1.0f);
  volatile float tiny = 1e-30f;
  pool.run(64, [&](int task) {
    seen[size_t(task)] = _mm_getcsr() & kControlBits;
    results[size_t(task)] = tiny * 1e-10f;  // a denormal result, flushed to zero
  });
  for (int task = 0; task < 64; ++task) {
    EXPECT_EQ(seen[size_t(task)], expected);
    EXPECT_EQ(results[size_t(task)], 0.0f);
  }
}

TEST(TickThreads, DefaultIsTheCoresLessOneWithinOneToEight) {
  struct Case {
    const char* text;
    unsigned cores;
    int threads;
  } cases[] = {
      {nullptr, 8, 7}, {nullptr, 2, 1}, {nullptr, 1, 1}, {nullptr, 0, 1}, {nullptr, 32, 8},
      {"1", 8, 1},     {"8", 2, 8},     {"3", 8, 3},     {"0", 8, 7},     {"9", 8, 7},
      {"-2", 8, 7},    {"4x", 8, 7},    {"", 8, 7},      {"many", 4, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickThreadsFrom(c.text, c.cores), c.threads) << (c.text ? c.text : "(unset)") << " " << c.cores;
  }
}

}  // namespace
