// The map a run starts with when its file is missing: the default landscape in place of a deleted
// default map, a new empty map for a mistyped name; the program says which.
#include <gtest/gtest.h>

#include <filesystem>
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

// A runtime tree of its own, with or without the build's generated landscape beside the program.
class StartMap : public ::testing::Test {
 protected:
  void withLandscape() {
    fs::create_directories(tree_.path("generated"));
    fs::copy_file(PristineDefaultMap(), tree_.path("generated/game.map"));
  }
  RunningProgram start(const std::vector<std::string>& arguments = {}) {
    return RunningProgram("", {.arguments = arguments, .workingDir = tree_.dir(), .executable = tree_.executable()});
  }
  void shutDown(RunningProgram& program) {
    ConsoleClient console(program.port());
    ASSERT_TRUE(console.connected()) << program.output();
    EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    EXPECT_EQ(program.waitForExit(kStartMapExitSeconds), std::optional<int>(0)) << program.output();
  }

  RuntimeTree tree_{"tn-startmap"};
};

TEST_F(StartMap, AMissingDefaultMapStartsTheDefaultLandscapeAndKeepsIt) {
  withLandscape();
  RunningProgram program = start();
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_TRUE(OutputHolds(program.output(), "data/game.map did not exist: started the default landscape there\n"))
      << program.output();
  // The landscape stands as the default map from the start, alive.
  EXPECT_EQ(ReadFileText(tree_.path("data/game.map")), ReadFileText(PristineDefaultMap()));
  EXPECT_EQ(console.command("maps").rfind("Current map: data/game.map\n", 0), 0u);
  EXPECT_EQ(CountKinds(console.command("animals")).kindsAlive(), 6);
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(kStartMapExitSeconds), std::optional<int>(0)) << program.output();

  // The next start finds the saved map and says nothing about it.
  RunningProgram again = start();
  shutDown(again);
  EXPECT_FALSE(OutputHolds(again.output(), "did not exist")) << again.output();
}

TEST_F(StartMap, WithoutTheLandscapeAMissingDefaultMapStartsEmptyAndSaysSo) {
  RunningProgram program = start();
  shutDown(program);
  EXPECT_TRUE(OutputHolds(program.output(), "Map 'data/game.map' did not exist: started a new empty map\n"))
      << program.output();
}

TEST_F(StartMap, AMistypedMapNameStartsANewEmptyMapAndSaysSo) {
  withLandscape();
  RunningProgram program = start({"--load", "tpyo"});
  shutDown(program);
  EXPECT_TRUE(OutputHolds(program.output(), "Map 'tpyo' did not exist: started a new empty map\n")) << program.output();
  // Only the default map becomes the landscape.
  EXPECT_FALSE(fs::exists(tree_.path("data/game.map")));
  EXPECT_TRUE(fs::is_regular_file(tree_.path("data/maps/tpyo.map")));
}

}  // namespace
}  // namespace tn::test
