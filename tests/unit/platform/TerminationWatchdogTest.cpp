// The watchdog over the end: it makes the exit save when a signal is not taken up, or when an end
// that began does not come to its save; an end that comes to its save in time is left alone. It counts
// the end's time by its own running, so a process stopped for a while neither rescues early nor lets a
// further signal take the save away; a further signal after the save ends with the end's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/TerminationSignals.h"

namespace {

using std::chrono::milliseconds;

// The clock the watchdog reads here: it moves only when the test moves it, and the test can tell when
// the watchdog has read it.
std::atomic<long long> g_clockNanos{0};
std::atomic<long long> g_clockReadings{0};

std::chrono::steady_clock::time_point TestNow() {
  const std::chrono::steady_clock::time_point at{std::chrono::nanoseconds(g_clockNanos.load())};
  ++g_clockReadings;
  return at;
}

// Waits until the watchdog has read the clock after the last move and acted on it: of three new
// readings, the first may have begun before the move. False when it stopped reading.
bool Settle() {
  const long long seen = g_clockReadings.load();
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (g_clockReadings.load() < seen + 3) {
    if (std::chrono::steady_clock::now() > patience) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// The process stood still: the clock jumps between two readings.
bool StandStill(milliseconds span) {
  g_clockNanos += std::chrono::nanoseconds(span).count();
  return Settle();
}

// The process runs: the clock moves in steps the watchdog sees one by one.
bool RunFor(milliseconds span) {
  for (milliseconds done{0}; done < span;) {
    const milliseconds step = std::min(milliseconds(500), span - done);
    g_clockNanos += std::chrono::nanoseconds(step).count();
    if (!Settle()) return false;
    done += step;
  }
  return true;
}

struct WatchCase {
  const char* name;
  bool signal;                     // a termination signal came first
  bool endBegins;                  // the main thread begins the orderly end
  bool saveBegins;                 // and claims its exit save
  std::optional<int> saveStatus;   // and finishes it with this exit status
  milliseconds stopped;            // then the process stands still this long
  milliseconds running;            // then it runs this long
  std::optional<tn::EndStage> rescue;
  tn::FurtherSignal further;       // what a further signal does then
  bool rescueHangs = false;        // the rescue's save does not return while the end runs
};

void PrintTo(const WatchCase& watch, std::ostream* out) { *out << watch.name; }

constexpr milliseconds kPastTheWatches = std::chrono::seconds(tn::kEndToSaveSeconds + 1);
constexpr milliseconds kPastTheHungBound = std::chrono::seconds(tn::kHungEndSeconds + 1);
constexpr milliseconds kStop = std::chrono::seconds(35);
constexpr milliseconds kNone{0};
constexpr milliseconds kMoment{500};

class TerminationWatchdog : public ::testing::TestWithParam<WatchCase> {
 protected:
  void TearDown() override {
    release_ = true;
    tn::StopTerminationWatchdog();
    tn::SetTerminationRequested(false);
  }
  std::atomic<bool> release_{false};
};

TEST_P(TerminationWatchdog, RescuesOnlyAnEndThatStalls) {
  const WatchCase& watch = GetParam();
  tn::SetTerminationRequested(watch.signal);
  std::atomic<int> rescues{0};
  std::atomic<tn::EndStage> stage{};
  tn::StartTerminationWatchdog(
      [&](tn::EndStage at) {
        stage = at;
        ++rescues;
        while (watch.rescueHangs && !release_) std::this_thread::sleep_for(milliseconds(1));
      },
      {.tick = milliseconds(1), .now = TestNow});
  if (watch.endBegins) tn::BeginOrderlyEnd();
  if (watch.saveBegins) {
    EXPECT_TRUE(tn::ClaimExitSave());
  }
  if (watch.saveStatus) tn::FinishExitSave(*watch.saveStatus);
  if (watch.signal || watch.endBegins) {
    ASSERT_TRUE(Settle()) << "the watchdog does not count the end's time";
    if (watch.stopped > kNone) {
      ASSERT_TRUE(StandStill(watch.stopped)) << "the watchdog does not count the end's time";
    }
    ASSERT_TRUE(RunFor(watch.running)) << "the watchdog does not count the end's time";
  }
  EXPECT_EQ(tn::FurtherSignalNow(), watch.further);
  if (watch.further == tn::FurtherSignal::EndsWithEndStatus) {
    EXPECT_EQ(tn::EndStatus(), *watch.saveStatus);
  }
  release_ = true;
  tn::StopTerminationWatchdog();  // also waits for the rescue
  EXPECT_EQ(rescues.load(), watch.rescue ? 1 : 0);
  if (watch.rescue) {
    EXPECT_EQ(stage.load(), *watch.rescue);
  }
}

using tn::EndStage;
using tn::FurtherSignal;

INSTANTIATE_TEST_SUITE_P(
    Ends, TerminationWatchdog,
    ::testing::Values(
        WatchCase{"SignalTakenUpAndSaved", true, true, true, 0, kNone, kPastTheWatches, std::nullopt,
                  FurtherSignal::EndsWithEndStatus},
        WatchCase{"SignalNotTakenUp", true, false, false, std::nullopt, kNone, kPastTheWatches, EndStage::NotTakenUp,
                  FurtherSignal::Ignored},
        WatchCase{"SignalTakenUpButNoSave", true, true, false, std::nullopt, kNone, kPastTheWatches,
                  EndStage::SaveNotBegun, FurtherSignal::Ignored},
        WatchCase{"KeyEndSaved", false, true, true, 0, kNone, kPastTheWatches, std::nullopt,
                  FurtherSignal::EndsWithEndStatus},
        WatchCase{"KeyEndWithoutSave", false, true, false, std::nullopt, kNone, kPastTheWatches,
                  EndStage::SaveNotBegun, FurtherSignal::Ignored},
        WatchCase{"StillRunning", false, false, false, std::nullopt, kNone, kNone, std::nullopt, FurtherSignal::Ignored},
        WatchCase{"SaveFailed", true, true, true, 1, kNone, kMoment, std::nullopt, FurtherSignal::EndsWithEndStatus},
        WatchCase{"SaveUnderWayStopped35s", true, true, true, std::nullopt, kStop, kMoment, std::nullopt,
                  FurtherSignal::Ignored},
        WatchCase{"SaveUnderWayHung", true, true, true, std::nullopt, kNone, kPastTheHungBound, std::nullopt,
                  FurtherSignal::EndsHung},
        WatchCase{"Stopped35sThenHung", true, true, true, std::nullopt, kStop, kPastTheHungBound, std::nullopt,
                  FurtherSignal::EndsHung},
        WatchCase{"SavedThenStopped35s", true, true, true, 0, kStop, kNone, std::nullopt,
                  FurtherSignal::EndsWithEndStatus},
        WatchCase{"SignalThenStopped35s", true, false, false, std::nullopt, kStop, kMoment, std::nullopt,
                  FurtherSignal::Ignored},
        WatchCase{"KeyEndThenStopped35s", false, true, false, std::nullopt, kStop, kMoment, std::nullopt,
                  FurtherSignal::Ignored},
        WatchCase{"RescueSaveHung", true, false, false, std::nullopt, kNone, kPastTheHungBound, EndStage::NotTakenUp,
                  FurtherSignal::EndsHung, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminationWatchdogClaim, TheExitSaveIsClaimedOnce) {
  tn::SetTerminationRequested(false);
  EXPECT_FALSE(tn::ExitSaveClaimed());
  EXPECT_TRUE(tn::ClaimExitSave());
  EXPECT_FALSE(tn::ClaimExitSave());
  EXPECT_TRUE(tn::ExitSaveClaimed());
  tn::SetTerminationRequested(false);
}

}  // namespace
