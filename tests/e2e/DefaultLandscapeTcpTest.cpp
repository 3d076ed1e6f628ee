// The default map as a user meets it on first start, seen through the console over TCP: grown plants on
// the hills, animals of every kind about, a sun over the lake, and a balance that stays closed while it
// all runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "AnimalReportLines.h"
#include "ConsoleClient.h"
#include "MapFolder.h"
#include "RunningProgram.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// The number after the label in the `stat water` report line that starts with it, e.g. "(25 plants".
long NumberAfter(const std::string& report, const std::string& label, const std::string& before) {
  const std::string line = Line(report, label);
  const std::size_t at = line.find(before);
  return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + before.size(), nullptr, 10);
}

class DefaultLandscapeOverTcp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::is_regular_file(map_)); }

  MapFolder folder_{"tn-landscape"};
  std::string map_ = folder_.map();
};

TEST_F(DefaultLandscapeOverTcp, OpensAliveAndKeepsItsBalanceWhileItLives) {
  RunningProgram program(map_);
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  const std::string animals = console.command("animals");
  EXPECT_EQ(CountKinds(animals).kindsAlive(), 6) << animals;
  const std::string stat = console.command("stat water");
  EXPECT_GE(NumberAfter(stat, "Plants: ", "("), 10) << stat;
  const std::string species = Line(stat, "Species: ");
  for (const char* kind : {"beech,", "bush,", "spruce,", "flower"}) EXPECT_GT(NumberBefore(species, kind), 0) << species;

  // A few simulated days at speed: the sun evaporates, clouds rain, plants drink, animals live.
  ASSERT_EQ(console.command("timelapse 100"), "Time-lapse: x100 (a day lasts 12.0 s at speed 0)\n");
  ASSERT_EQ(console.command("speed 2"), "Water speed-level: 2\n");
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const std::string later = console.command("stat water");
  const std::string unexplained = Line(later, "Unexplained: ");
  const std::size_t exactly = unexplained.find("exactly ");
  ASSERT_NE(exactly, std::string::npos) << later;
  EXPECT_LT(std::fabs(std::strtod(unexplained.c_str() + exactly + 8, nullptr)), 1e-6) << later;
  EXPECT_GE(NumberAfter(later, "Plants: ", "("), 10) << later;
  EXPECT_GE(CountKinds(console.command("animals")).kindsAlive(), 4);

  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

}  // namespace
}  // namespace tn::test
