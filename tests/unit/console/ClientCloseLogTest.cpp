// The lines about clients the TCP console closes or refuses, over time: per kind the first of a spell in
// full, then a count each minute while they keep coming, all of it at the end, and a full line again
// after a quiet minute.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/ClientCloseLog.h"

namespace {

using tn::console::ClientCloseLog;
using tn::console::CloseKind;
using std::chrono::seconds;

const ClientCloseLog::Clock::time_point t0{};

TEST(ClientCloseLog, TheFirstRefusalIsNamedTheRestCountedOnceAMinute) {
  ClientCloseLog log(1000);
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
      {59, "other", nullptr},
      {60, "summary", "TCP console: 4 clients refused: 3 of another user, 1 the kernel could not name"},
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
      const ClientCloseLog::Lines lines = log.closed(event == "other" ? CloseKind::OtherUser : CloseKind::Unnamed,
                                                     {"127.0.0.1 port 4000", 65534}, now);
      EXPECT_TRUE(lines.counts.empty()) << "at " << step.at;
      line = lines.named;
    } else {
      const std::vector<std::string> lines = log.summaries(now, event == "final");
      ASSERT_LE(lines.size(), 1u) << "at " << step.at;
      if (!lines.empty()) line = lines[0];
    }
    if (step.expected) {
      ASSERT_TRUE(line.has_value()) << "at " << step.at;
      EXPECT_EQ(line->rfind(step.expected, 0), 0u) << *line;
    } else {
      EXPECT_FALSE(line.has_value()) << "at " << step.at << ": " << line.value_or("");
    }
  }
}

// Every kind of close: its first line in full, the next two counted into one line a minute after it,
// nothing more till the next close, and after a quiet minute the next one named again.
TEST(ClientCloseLog, EveryKindIsNamedOnceThenCountedOnceAMinute) {
  struct Row {
    CloseKind kind;
    ClientCloseLog::Client client;
    const char* named;
    const char* counted;  // the count line for two
  };
  const Row rows[] = {
      {CloseKind::OtherUser, {"127.0.0.1 port 4000", 65534},
       "TCP console: refused a local client of user 65534 (127.0.0.1 port 4000), only user 1000 may use it; further "
       "refusals are counted once a minute",
       "TCP console: 2 clients refused: 2 of another user, 0 the kernel could not name (closed before they were let "
       "in)"},
      {CloseKind::Unnamed, {"::1 port 4000"},
       "TCP console: refused a local client whose user the kernel cannot tell (::1 port 4000): it may have closed "
       "before it was let in, or belong to another user; only user 1000 may use it (a client that waits for its "
       "reply is let in); further refusals are counted once a minute",
       "TCP console: 2 clients refused: 0 of another user, 2 the kernel could not name (closed before they were let "
       "in)"},
      {CloseKind::HttpRequest, {"127.0.0.1 port 4000"},
       "TCP console: a client (127.0.0.1 port 4000) sent an HTTP request; connection closed",
       "TCP console: 2 more clients sent an HTTP request; connections closed"},
      {CloseKind::TooManySessions, {"127.0.0.1 port 4000"},
       "TCP console: refused a client (127.0.0.1 port 4000): too many connections (limit 64); further such refusals "
       "are counted once a minute",
       "TCP console: 2 more clients refused: too many connections (limit 64)"},
      {CloseKind::TooManyFromPeer, {"192.0.2.7 port 4000"},
       "TCP console: refused a client (192.0.2.7 port 4000): too many connections from its address (limit 8); "
       "further such refusals are counted once a minute",
       "TCP console: 2 more clients refused: too many connections from one address (limit 8)"},
      {CloseKind::LineTooLong, {"127.0.0.1 port 4000"},
       "TCP console: closed the connection of a client (127.0.0.1 port 4000): a line longer than 65536 bytes; "
       "further such closes are counted once a minute",
       "TCP console: 2 more connections closed: a line longer than 65536 bytes"},
      {CloseKind::Idle, {"127.0.0.1 port 4000"},
       "TCP console: closed the connection of a client (127.0.0.1 port 4000): idle too long; further such closes "
       "are counted once a minute",
       "TCP console: 2 more connections closed: idle too long"},
      {CloseKind::ReadError, {"127.0.0.1 port 4000", 0, "system:104"}, "error: system:104",
       "TCP console: 2 more sessions ended on a read error"},
      {CloseKind::AcceptFailed, {{}, 0, "Too many open files"},
       "TCP console: cannot accept a connection (Too many open files); trying again",
       "TCP console: accepting failed 2 more times"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.named);
    ClientCloseLog log(1000);
    EXPECT_EQ(log.closed(row.kind, row.client, t0).named, row.named);
    EXPECT_FALSE(log.summaryDue());
    EXPECT_FALSE(log.closed(row.kind, row.client, t0 + seconds(1)).named);
    EXPECT_FALSE(log.closed(row.kind, row.client, t0 + seconds(59)).named);
    EXPECT_EQ(log.summaryDue(), t0 + ClientCloseLog::kSummaryPeriod);
    EXPECT_TRUE(log.summaries(t0 + seconds(59)).empty());
    EXPECT_EQ(log.summaries(t0 + seconds(60)), std::vector<std::string>{row.counted});
    EXPECT_TRUE(log.summaries(t0 + seconds(200), true).empty());
    // A single one counted is summed up at the end.
    EXPECT_FALSE(log.closed(row.kind, row.client, t0 + seconds(100)).named);
    const std::vector<std::string> last = log.summaries(t0 + seconds(101), true);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NE(last[0].find(" 1 "), std::string::npos) << last[0];
    EXPECT_EQ(log.closed(row.kind, row.client, t0 + seconds(200)).named, row.named);
  }
}

// A flood of one kind neither silences another kind's first line nor carries it in its count.
TEST(ClientCloseLog, EachKindHasASpellOfItsOwnAndTheRefusalsShareOne) {
  ClientCloseLog log(1000);
  const ClientCloseLog::Client client{"127.0.0.1 port 4000", 65534};
  ASSERT_TRUE(log.closed(CloseKind::HttpRequest, client, t0).named);
  for (int i = 0; i < 10000; ++i) ASSERT_FALSE(log.closed(CloseKind::HttpRequest, client, t0 + seconds(1)).named);
  EXPECT_TRUE(log.closed(CloseKind::Idle, client, t0 + seconds(10)).named);
  EXPECT_TRUE(log.closed(CloseKind::OtherUser, client, t0 + seconds(20)).named);
  EXPECT_FALSE(log.closed(CloseKind::Unnamed, client, t0 + seconds(21)).named);
  EXPECT_FALSE(log.closed(CloseKind::Idle, client, t0 + seconds(22)).named);
  EXPECT_EQ(log.summaryDue(), t0 + seconds(60));
  EXPECT_EQ(log.summaries(t0 + seconds(60)),
            std::vector<std::string>{"TCP console: 10000 more clients sent an HTTP request; connections closed"});
  EXPECT_EQ(log.summaryDue(), t0 + seconds(70));
  EXPECT_EQ(log.summaries(t0 + seconds(80)),
            (std::vector<std::string>{"TCP console: 1 client refused: 0 of another user, 1 the kernel could not name "
                                     "(closed before they were let in)",
                                     "TCP console: 1 more connection closed: idle too long"}));
  EXPECT_FALSE(log.summaryDue());
}

TEST(ClientCloseLog, ASummaryIsDueAMinuteAfterTheLastLineOnlyWhileClientsAreCounted) {
  ClientCloseLog log(0);
  EXPECT_FALSE(log.summaryDue());
  log.closed(CloseKind::OtherUser, {"::1 port 9", 7}, t0);
  EXPECT_FALSE(log.summaryDue());
  log.closed(CloseKind::OtherUser, {"::1 port 9", 7}, t0 + seconds(5));
  EXPECT_EQ(log.summaryDue(), t0 + ClientCloseLog::kSummaryPeriod);
}

// A client a second for three minutes, a client 59 s later, then one after a quiet minute and one more:
// one line names the first, a count line comes each minute while they keep coming (carried by a client
// when the timer is late or never runs), what was left is counted before the next named line, and
// the rest at the end. Every client is named or counted once.
TEST(ClientCloseLog, ASteadyStreamIsNamedOnceAndCountedEachMinuteHoweverLateTheTimer) {
  struct Row {
    const char* name;
    CloseKind kind;
    std::optional<int> timerLate;  // seconds after the due time the timer fires; nullopt: never
    // "<second> named" or "<second> count <n>", in the order logged.
    std::vector<std::string> expected;
  };
  const std::vector<std::string> late = {"0 named",    "60 count 60", "120 count 60", "180 count 60",
                                         "245 count 1", "300 named",  "302 count 1"};
  const std::vector<std::string> never = {"0 named",     "60 count 60", "120 count 60", "180 count 60",
                                          "300 count 1", "300 named",   "302 count 1"};
  const Row rows[] = {
      {"another user's clients, timer on time", CloseKind::OtherUser, 0,
       {"0 named", "60 count 59", "120 count 60", "180 count 60", "240 count 2", "300 named", "302 count 1"}},
      {"another user's clients, timer 5 s late", CloseKind::OtherUser, 5, late},
      {"another user's clients, no timer", CloseKind::OtherUser, std::nullopt, never},
      {"resets, timer 5 s late", CloseKind::ReadError, 5, late},
      {"resets, no timer", CloseKind::ReadError, std::nullopt, never},
  };
  std::vector<int> arrivals;
  for (int at = 0; at <= 180; ++at) arrivals.push_back(at);
  arrivals.insert(arrivals.end(), {239, 300, 301});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClientCloseLog log(1000);
    const ClientCloseLog::Client client{"127.0.0.1 port 4000", 65534, "system:104"};
    std::vector<std::string> logged;
    int counted = 0;
    auto logCounts = [&](int at, const std::vector<std::string>& lines) {
      for (const std::string& line : lines) {
        // "TCP console: 60 clients refused: ..." or "TCP console: 60 more sessions ended ..."
        const int n = std::stoi(line.substr(line.find(": ") + 2));
        counted += n;
        logged.push_back(std::to_string(at) + " count " + std::to_string(n));
      }
    };
    int second = 0;
    for (const int at : arrivals) {
      for (; second <= at; ++second) {
        const auto due = log.summaryDue();
        if (row.timerLate && due && t0 + seconds(second) >= *due + seconds(*row.timerLate))
          logCounts(second, log.summaries(t0 + seconds(second)));
      }
      const ClientCloseLog::Lines lines = log.closed(row.kind, client, t0 + seconds(at));
      logCounts(at, lines.counts);
      if (lines.named) logged.push_back(std::to_string(at) + " named");
    }
    logCounts(302, log.summaries(t0 + seconds(302), true));
    EXPECT_EQ(logged, row.expected);
    EXPECT_EQ(counted + 2, int(arrivals.size()));
    EXPECT_FALSE(log.summaryDue());
  }
}

}  // namespace
