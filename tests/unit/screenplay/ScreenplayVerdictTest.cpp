// The exit status and test-mode log line of every end state, in test mode and outside it.
#include <gtest/gtest.h>

#include <string>

#include "screenplay/ScreenplayVerdict.h"

namespace {
struct VerdictCase {
  DemoState state;
  bool testMode;
  int status;
  const char* logLine;  // null: nothing logged
};

TEST(ScreenplayVerdict, EveryEndStateInBothModes) {
  const char* const passed = "Test mode: passed";
  const char* const notPlayed = "Test mode: screenplay not played to the end";
  const VerdictCase cases[] = {
      {DemoState::PlayedToEnd, true, 0, passed},  // finish, a command that ended the program, steps run out
      {DemoState::Failed, true, 1, nullptr},
      {DemoState::Interrupted, true, 1, notPlayed},
      {DemoState::Running, true, 1, notPlayed},  // ended from outside: window closed, TCP shutdown
      {DemoState::Waiting, true, 1, notPlayed},  // held by the start gate, or no screenplay at all
      {DemoState::PlayedToEnd, false, 0, nullptr},
      {DemoState::Failed, false, 1, nullptr},
      {DemoState::Interrupted, false, 0, nullptr},
      {DemoState::Running, false, 0, nullptr},
      {DemoState::Waiting, false, 0, nullptr},
  };
  for (const VerdictCase& c : cases) {
    const ScreenplayVerdict verdict = VerdictOf(c.state, c.testMode);
    const std::string label = std::to_string(int(c.state)) + (c.testMode ? " test mode" : "");
    EXPECT_EQ(verdict.status, c.status) << label;
    EXPECT_EQ(std::string(verdict.logLine ? verdict.logLine : "-"), std::string(c.logLine ? c.logLine : "-")) << label;
  }
}
}  // namespace
