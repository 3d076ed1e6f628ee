// The watchdog over the end: it makes the exit save when a signal is not taken up, or when an end
// that began does not come to its save; an end that comes to its save in time is left alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/TerminationSignals.h"

namespace {

struct WatchCase {
  const char* name;
  bool signal;      // a termination signal came first
  bool endBegins;   // the main thread begins the orderly end
  bool saveBegins;  // and claims its exit save
  std::optional<tn::EndStage> rescue;
};

void PrintTo(const WatchCase& watch, std::ostream* out) { *out << watch.name; }

class TerminationWatchdog : public ::testing::TestWithParam<WatchCase> {
 protected:
  void TearDown() override {
    tn::StopTerminationWatchdog();
    tn::SetTerminationRequested(false);
  }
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
      },
      std::chrono::milliseconds(300));
  if (watch.endBegins) tn::BeginOrderlyEnd();
  if (watch.saveBegins) {
    EXPECT_TRUE(tn::ClaimExitSave());
  }
  // Past the grace for the signal and the wait for the save.
  std::this_thread::sleep_for(std::chrono::seconds(tn::kWatchdogGraceSeconds) + std::chrono::milliseconds(700));
  EXPECT_EQ(rescues.load(), watch.rescue ? 1 : 0);
  if (watch.rescue) {
    EXPECT_EQ(stage.load(), *watch.rescue);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TerminationWatchdog,
    ::testing::Values(WatchCase{"SignalTakenUpAndSaved", true, true, true, std::nullopt},
                      WatchCase{"SignalNotTakenUp", true, false, false, tn::EndStage::NotTakenUp},
                      WatchCase{"SignalTakenUpButNoSave", true, true, false, tn::EndStage::SaveNotBegun},
                      WatchCase{"KeyEndSaved", false, true, true, std::nullopt},
                      WatchCase{"KeyEndWithoutSave", false, true, false, tn::EndStage::SaveNotBegun},
                      WatchCase{"StillRunning", false, false, false, std::nullopt}),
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
