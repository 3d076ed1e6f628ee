// The map a run starts with when its file is missing: a new empty world under its name, for the default
// map as for any other; the program says so and writes nothing at start. The README's way back to the
// default landscape (copying the build's generated map into place) gives the landscape again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "AnimalReportLines.h"
#include "ConsoleClient.h"
#include "FileText.h"
#include "RunningProgram.h"
#include "RuntimeTree.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

constexpr int kStartMapExitSeconds = 60;

bool OutputHolds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A runtime tree of its own, with the build's generated landscape beside the program as in build/.
class StartMap : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tree_.path("generated"));
    fs::copy_file(PristineDefaultMap(), tree_.path("generated/game.map"));
  }
  RunningProgram start(const std::vector<std::string>& arguments = {}) {
    return RunningProgram("", {.arguments = arguments, .workingDir = tree_.dir(), .executable = tree_.executable()});
  }
  void shutDown(RunningProgram& program, ConsoleClient& console) {
    EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    EXPECT_EQ(program.waitForExit(kStartMapExitSeconds), std::optional<int>(0)) << program.output();
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree_.dir()))
      names.insert(fs::relative(entry.path(), tree_.dir()).string());
    return names;
  }

  RuntimeTree tree_{"tn-startmap"};
};

TEST_F(StartMap, AMissingDefaultMapStartsAsAnEmptyWorldAndNothingIsWrittenAtStart) {
  const std::set<std::string> before = files();
  RunningProgram program = start();
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_TRUE(OutputHolds(program.output(), "Map 'data/game.map' did not exist: started a new empty map\n"))
      << program.output();
  const std::string maps = console.command("maps");
  EXPECT_EQ(maps.rfind("Current map: data/game.map (not saved yet)\n", 0), 0u) << maps;
  EXPECT_EQ(CountKinds(console.command("animals")).kindsAlive(), 0);
  EXPECT_EQ(files(), before);

  // The empty world is saved under the map's name on exit, and the next start loads it quietly.
  shutDown(program, console);
  EXPECT_TRUE(fs::is_regular_file(tree_.path("data/game.map")));
  RunningProgram again = start();
  ConsoleClient againConsole(again.port());
  ASSERT_TRUE(againConsole.connected()) << again.output();
  shutDown(again, againConsole);
  EXPECT_FALSE(OutputHolds(again.output(), "did not exist")) << again.output();
}

TEST_F(StartMap, AMistypedMapNameStartsANewEmptyMapAndSaysSo) {
  RunningProgram program = start({"--load", "tpyo"});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_FALSE(fs::exists(tree_.path("data/maps/tpyo.map")));
  shutDown(program, console);
  EXPECT_TRUE(OutputHolds(program.output(), "Map 'tpyo' did not exist: started a new empty map\n")) << program.output();
  EXPECT_FALSE(fs::exists(tree_.path("data/game.map")));
  EXPECT_TRUE(fs::is_regular_file(tree_.path("data/maps/tpyo.map")));
}

// The log file holds both styles of line: the map file's own notice as the log facility writes it, the
// start's notice as SDL's log output writes it.
TEST_F(StartMap, WithALogFileTheMissingMapIsNamedInBothStylesOfLogLine) {
  const std::string screenplay = tree_.path("end.demo"), log = tree_.path("run.log");
  std::ofstream(screenplay) << "finish\n";
  const ProcessResult result = RunProcess(
      tree_.executable(), {"--window-size", "640x480", "--load", "tpyo", "--log", log, "--testmode", "--demo", screenplay},
      {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TN_PORT", std::to_string(FreePort())}}, tree_.dir(),
      kStartMapExitSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  const std::string text = ReadFileText(log);
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\n)\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\.\d{3} src/world/map/\w+\.cpp:\d+: \w+ )"
                                                 R"(info: Map 'data/maps/tpyo\.map' not found, starting with an empty map\n)")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} INFO: )"
                                                 R"(Map 'tpyo' did not exist: started a new empty map\n)")))
      << text;
}

TEST_F(StartMap, CopyingTheGeneratedMapIntoPlaceBringsBackTheDefaultLandscape) {
  // The README's command, inside the program's folder: cp generated/game.map data/game.map.
  fs::copy_file(tree_.path("generated/game.map"), tree_.path("data/game.map"));
  RunningProgram program = start();
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_EQ(CountKinds(console.command("animals")).kindsAlive(), 6);
  shutDown(program, console);
  EXPECT_FALSE(OutputHolds(program.output(), "did not exist")) << program.output();
}

}  // namespace
}  // namespace tn::test
