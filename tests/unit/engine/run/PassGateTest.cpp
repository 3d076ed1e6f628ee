// The refresh pass gate: closing waits for a running pass, and no pass begins while it is closed.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "engine/PassGate.h"

namespace {
TEST(PassGate, CloseReturnsOnlyAfterTheRunningPassHasEnded) {
  PassGate gate;
  ASSERT_TRUE(gate.tryBegin());
  std::atomic<bool> passEnded{false};
  std::promise<void> closing;
  auto closer = std::async(std::launch::async, [&] {
    closing.set_value();
    gate.close();
    return passEnded.load();
  });
  closing.get_future().wait();
  passEnded = true;
  gate.end();
  EXPECT_TRUE(closer.get());
  EXPECT_FALSE(gate.tryBegin());
  gate.open();
  EXPECT_TRUE(gate.tryBegin());
  gate.end();
}

TEST(PassGate, ClosingAnIdleGateDoesNotWait) {
  PassGate gate;
  gate.close();
  EXPECT_FALSE(gate.tryBegin());
  gate.open();
  EXPECT_TRUE(gate.tryBegin());
  gate.end();
}
}  // namespace
