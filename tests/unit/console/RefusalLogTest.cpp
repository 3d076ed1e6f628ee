// The refusal lines of the TCP console over time: the first of a spell in full, then a count at least
// once a minute, all of it at the end, and a full line again after a quiet minute.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "console/RefusalLog.h"

namespace {

using tn::console::RefusalLog;
using std::chrono::seconds;

TEST(RefusalLog, TheFirstRefusalIsNamedTheRestCountedOnceAMinute) {
  RefusalLog log(1000);
  const RefusalLog::Clock::time_point t0{};
  struct Step {
    int at;                // seconds after t0
    const char* event;     // "other", "unnamed", "summary" or "final"
    const char* expected;  // the start of the line logged; null: none
  };
  const Step steps[] = {
      {0, "unnamed",
       "TCP console: refused a local client whose user the kernel cannot tell (127.0.0.1 port 4000): it may have "
       "closed before it was let in, or belong to another user; only user 1000 may use it (a client that waits for "
       "its reply is let in); further refusals are counted once a minute"},
      {1, "other", nullptr},
      {2, "unnamed", nullptr},
      {3, "other", nullptr},
      {30, "summary", nullptr},  // not due yet
      {60, "summary", "TCP console: 3 clients refused: 2 of another user, 1 the kernel could not name"},
      {61, "summary", nullptr},  // nothing counted since
      {70, "other", nullptr},    // the flood goes on: counted
      {130, "summary", "TCP console: 1 client refused: 1 of another user, 0 the kernel could not name"},
      // A quiet minute: the next one is named again.
      {300, "other",
       "TCP console: refused a local client of user 65534 (127.0.0.1 port 4000), only user 1000 may use it; further "
       "refusals are counted once a minute"},
      {301, "unnamed", nullptr},
      {302, "final", "TCP console: 1 client refused: 0 of another user, 1 the kernel could not name"},
      {303, "final", nullptr},
  };
  for (const Step& step : steps) {
    const auto now = t0 + seconds(step.at);
    const std::string event = step.event;
    std::optional<std::string> line;
    if (event == "other" || event == "unnamed") {
      line = log.refused(event == "other" ? RefusalLog::Reason::OtherUser : RefusalLog::Reason::Unnamed,
                         "127.0.0.1 port 4000", 65534, now);
    } else {
      line = log.summary(now, event == "final");
    }
    if (step.expected) {
      ASSERT_TRUE(line.has_value()) << "at " << step.at;
      EXPECT_EQ(line->rfind(step.expected, 0), 0u) << *line;
    } else {
      EXPECT_FALSE(line.has_value()) << "at " << step.at << ": " << line.value_or("");
    }
  }
}

TEST(RefusalLog, ASummaryIsDueAMinuteAfterTheLastLineOnlyWhileRefusalsAreCounted) {
  RefusalLog log(0);
  const RefusalLog::Clock::time_point t0{};
  EXPECT_FALSE(log.summaryDue());
  log.refused(RefusalLog::Reason::OtherUser, "::1 port 9", 7, t0);
  EXPECT_FALSE(log.summaryDue());
  log.refused(RefusalLog::Reason::OtherUser, "::1 port 9", 7, t0 + seconds(5));
  EXPECT_EQ(log.summaryDue(), t0 + RefusalLog::kSummaryPeriod);
}

}  // namespace
