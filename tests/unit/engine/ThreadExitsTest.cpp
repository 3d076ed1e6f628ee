// Waiting for the engine's threads with a deadline: those that ended are let go, one that does not stop
// is named once the patience is over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/ThreadExits.h"

namespace {

TEST(ThreadExits, AllThreadsThatEndAreWaitedFor) {
  ThreadExits exits;
  std::vector<std::thread> threads;
  for (const char* name : {"water", "network", "refresh"}) {
    const int thread = exits.add(name);
    threads.emplace_back([&exits, thread] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * (thread + 1)));
      exits.ended(thread);
    });
  }
  EXPECT_TRUE(exits.waitForAll(std::chrono::minutes(1)).empty());
  for (std::thread& thread : threads) thread.join();
}

TEST(ThreadExits, AThreadThatDoesNotStopIsNamedAfterThePatience) {
  ThreadExits exits;
  std::atomic<bool> release{false};
  const int water = exits.add("water");
  const int network = exits.add("network");
  std::thread ending([&] { exits.ended(water); });
  std::thread stuck([&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    exits.ended(network);
  });
  // The water thread has ended before the wait begins, however busy the machine.
  ending.join();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exits.waitForAll(std::chrono::milliseconds(200)), std::vector<std::string>{"network"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  release = true;
  stuck.join();
  EXPECT_TRUE(exits.waitForAll(std::chrono::milliseconds(0)).empty());
}

TEST(ThreadExits, NoThreadsNoWait) {
  ThreadExits exits;
  EXPECT_TRUE(exits.waitForAll(std::chrono::minutes(1)).empty());
}

}  // namespace
