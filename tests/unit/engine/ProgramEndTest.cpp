// The main thread's exit save: what it returns, the exit status it records for a later signal, and the
// log lines that name the function making it.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "CapturedLog.h"
#include "FileText.h"
#include "app/FakeMapKeeping.h"
#include "app/RecordingSimulation.h"
#include "engine/FrameScript.h"
#include "engine/ProgramEnd.h"
#include "engine/RunState.h"
#include "platform/TerminationSignals.h"
#include "util/CorvanLog.h"
#include "world/map/Map.h"

namespace tn::test {
namespace {

// A simulation whose map write works or fails as the row says.
class ExitSaveSimulation final : public RecordingSimulation {
 public:
  MapFileWrite saveMap(const std::string&) override {
    ++saves;
    return writable ? MapFileWrite{true, ""} : MapFileWrite{false, "it is a folder"};
  }
  bool writable = true;
  int saves = 0;
};

// A screenplay that has come to its end with the exit status the row gives.
class EndedScript final : public FrameScript {
 public:
  explicit EndedScript(int status) : status_(status) {}
  bool pollEvent(SDL_Event*) override { return false; }
  bool filterUserEvent(const SDL_Event&) override { return true; }
  void update(uint32_t) override {}
  void drawOverlay(SDL_Renderer*) override {}
  bool playing() const override { return false; }
  bool endRequested() const override { return true; }
  bool testMode() const override { return true; }
  int exitStatus() const override { return status_; }
  uint32_t mouseButtonsHeld() const override { return 0; }

 private:
  int status_;
};

struct ExitSaveCase {
  const char* name;
  bool readWhole;
  bool writable;
  std::optional<int> screenplay;  // a screenplay played, whose state gives this status
  bool saved;                     // what the exit save returns
  int status;                     // the exit status it records
  std::string line;               // its log line after the time stamp and source position; empty: none
  std::string mapPath = "/maps/Heide.map";
};

// A map name the file system refuses (longer than 255 bytes): no file holds the map, none to keep.
const std::string kRefusedName = std::string(256, 'n') + ".map";

void PrintTo(const ExitSaveCase& row, std::ostream* out) { *out << row.name; }

class ProgramEndSave : public ::testing::TestWithParam<ExitSaveCase> {
 protected:
  void SetUp() override {
    tn::SetTerminationRequested(false);
    ASSERT_TRUE(log_.open());
  }
  void TearDown() override { tn::SetTerminationRequested(false); }
  std::string logText() const { return log_.text(); }

 private:
  CapturedLog log_;
};

TEST_P(ProgramEndSave, SavesOnceAndNamesItsFunctionInTheLog) {
  const ExitSaveCase& row = GetParam();
  FakeMapKeeping keeping("its water state could not be read");
  keeping.failed = !row.readWhole;
  ExitSaveSimulation simulation;
  simulation.writable = row.writable;
  Map map;
  map.currentPath = row.mapPath;
  RunState runState;
  std::optional<EndedScript> script;
  if (row.screenplay) runState.demoRunner = &script.emplace(*row.screenplay);
  ProgramEnd end(simulation, &keeping, map, runState);

  EXPECT_EQ(end.saveFromMainThread(), row.saved);
  EXPECT_TRUE(tn::ExitSaveClaimed());
  EXPECT_EQ(tn::FurtherSignalNow(), tn::FurtherSignal::EndsWithEndStatus);
  EXPECT_EQ(tn::EndStatus(), row.status);
  EXPECT_EQ(simulation.saves, row.readWhole && !row.screenplay ? 1 : 0);
  const std::string log = logText();
  if (!row.line.empty()) {
    EXPECT_NE(log.find(": saveOnExit error: " + row.line + "\n"), std::string::npos) << log;
  } else {
    EXPECT_EQ(log, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    ExitSaves, ProgramEndSave,
    ::testing::Values(ExitSaveCase{"Written", true, true, std::nullopt, true, 0, ""},
                      ExitSaveCase{"WriteFails", true, false, std::nullopt, false, 1,
                                   "The map could not be saved on exit to '/maps/Heide.map'"},
                      ExitSaveCase{"NotReadWhole", false, true, std::nullopt, true, 0,
                                   "Not saving '/maps/Heide.map' on exit: its water state could not be read"},
                      ExitSaveCase{"NameTheFileSystemRefuses", false, true, std::nullopt, false, 1,
                                   "Not saving '" + kRefusedName + "' on exit: its water state could not be read",
                                   kRefusedName},
                      ExitSaveCase{"ScreenplayPassed", true, true, 0, true, 0, ""},
                      ExitSaveCase{"ScreenplayNotPlayedToTheEnd", true, true, 1, true, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tn::test
