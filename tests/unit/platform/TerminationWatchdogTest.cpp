// The watchdog over the end: it makes the exit save when a signal is not taken up, or when an end
// that began does not come to its save (the shutdown command's save aside); an end that comes to its
// save in time is left alone. It counts the end's time by its own running, so a process stopped for a
// while neither rescues early nor lets a further signal take the save away; a save that still writes
// is not cut by a further signal however long it takes, one that stopped writing is once the hung bound
// has passed since its last piece; a further signal after the save ends with the end's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/TerminationSignals.h"
#include "util/SaveProgress.h"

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

// The process runs: the clock moves in steps the watchdog sees one by one. writing: a save puts a
// piece into its file at every step.
bool RunFor(milliseconds span, bool writing = false) {
  for (milliseconds done{0}; done < span;) {
    const milliseconds step = std::min(milliseconds(500), span - done);
    if (writing) tn::NoteSavedBytes(64 << 10);
    g_clockNanos += std::chrono::nanoseconds(step).count();
    if (!Settle()) return false;
    done += step;
  }
  return true;
}

constexpr milliseconds kPastTheWatches = std::chrono::seconds(tn::kEndToSaveSeconds + 1);
constexpr milliseconds kPastTheHungBound = std::chrono::seconds(tn::kHungEndSeconds + 1);
constexpr milliseconds kWithinTheHungBound = std::chrono::seconds(tn::kHungEndSeconds - 5);
constexpr milliseconds kStop = std::chrono::seconds(35);
constexpr milliseconds kNone{0};
constexpr milliseconds kMoment{500};

struct WatchCase {
  const char* name = "";
  bool signal = false;                       // a termination signal came first
  bool endBegins = false;                    // the main thread begins the orderly end
  bool saveBegins = false;                   // and claims its exit save
  std::optional<int> saveStatus{};           // and finishes it with this exit status
  milliseconds stopped = kNone;              // then the process stands still this long
  milliseconds running = kNone;              // then it runs this long
  std::optional<tn::EndStage> rescue{};
  tn::FurtherSignal further = tn::FurtherSignal::Ignored;  // what a further signal does then
  bool rescueHangs = false;                  // the rescue's save does not return while the end runs
  milliseconds shutdownSave = kNone;         // first the shutdown command saves this long, writing all along
  milliseconds writing = kNone;              // after the stop, a save writes this long, before `running`
};

void PrintTo(const WatchCase& watch, std::ostream* out) { *out << watch.name; }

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
  if (watch.shutdownSave > kNone) {
    const tn::SaveBeforeTheEnd saving;
    ASSERT_TRUE(Settle()) << "the watchdog does not count the end's time";
    ASSERT_TRUE(RunFor(watch.shutdownSave, true)) << "the watchdog does not count the end's time";
  }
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
    ASSERT_TRUE(RunFor(watch.writing, true)) << "the watchdog does not count the end's time";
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
                  FurtherSignal::EndsHung, true},
        // A save that writes for longer than the hung bound is left to finish; the bound counts from
        // its last piece.
        WatchCase{.name = "SaveStillWritingPastTheHungBound", .signal = true, .endBegins = true, .saveBegins = true,
                  .running = kMoment, .further = FurtherSignal::Ignored, .writing = std::chrono::seconds(45)},
        WatchCase{.name = "SaveStoppedWritingWithinTheBound", .signal = true, .endBegins = true, .saveBegins = true,
                  .running = kWithinTheHungBound, .further = FurtherSignal::Ignored,
                  .writing = std::chrono::seconds(20)},
        WatchCase{.name = "SaveStoppedWritingPastTheBound", .signal = true, .endBegins = true, .saveBegins = true,
                  .running = kPastTheHungBound, .further = FurtherSignal::EndsHung,
                  .writing = std::chrono::seconds(20)},
        WatchCase{.name = "RescueSaveStillWriting", .signal = true, .running = kMoment,
                  .rescue = EndStage::NotTakenUp, .further = FurtherSignal::Ignored, .rescueHangs = true,
                  .writing = std::chrono::seconds(45)},
        // The shutdown command's save does not use up the end's time to come to its exit save.
        WatchCase{.name = "ShutdownSaveLongerThanTheWait", .endBegins = true, .running = kMoment,
                  .further = FurtherSignal::Ignored, .shutdownSave = std::chrono::seconds(20)},
        WatchCase{.name = "ShutdownSaveThenNoExitSave", .endBegins = true, .running = kPastTheWatches,
                  .rescue = EndStage::SaveNotBegun, .further = FurtherSignal::Ignored,
                  .shutdownSave = std::chrono::seconds(20)},
        WatchCase{.name = "SignalDuringTheShutdownSave", .signal = true, .endBegins = true, .running = kMoment,
                  .further = FurtherSignal::Ignored, .shutdownSave = std::chrono::seconds(20)}),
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
