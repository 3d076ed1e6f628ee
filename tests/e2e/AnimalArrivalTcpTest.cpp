// Animals arriving by themselves on the default landscape, seen through the console over TCP: with
// immigration on, fish come into the lake and ground animals onto the meadow within simulated days; the
// `animals` and `animals list` reports show them; draining the lake strands the fish and they die. Birds
// come to the landscape's grown trees in spring.
#include <gtest/gtest.h>

#include <chrono>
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

struct Census {
  long fish = 0;
  long walkers = 0;
  long immigrated = 0;
  long strandedDeaths = 0;
};

Census Read(const std::string& report) {
  Census c;
  const KindCounts kinds = CountKinds(report);
  c.fish = kinds.fish;
  c.walkers = kinds.walkers();
  const std::string since = Line(report, "Since start: ");
  c.immigrated = NumberBefore(since, "immigrated,");
  c.strandedDeaths = NumberBefore(since.substr(since.find("died:")), "stranded,");
  return c;
}

class AnimalArrivalOverTcp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::is_regular_file(map_)); }

  MapFolder folder_{"tn-arrival", DefaultMapWithoutAnimals()};
  std::string map_ = folder_.map();
};

TEST_F(AnimalArrivalOverTcp, FishAndGroundAnimalsArriveAndTheFishDieWhenTheLakeIsDrained) {
  RunningProgram program(map_);
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  const std::string first = console.command("animals");
  ASSERT_EQ(first.rfind("Animals: 0 of at most 2000 (limit hit 0 times), water 0.000, immigration on, ", 0), 0u)
      << first;
  ASSERT_EQ(console.command("timelapse 1000"), "Time-lapse: x1000 (a day lasts 1.2 s at speed 0)\n");
  ASSERT_EQ(console.command("speed 2"), "Water speed-level: 2\n");

  // Every poll turns the year back to its early spring, when fish and ground animals come. They come
  // later on a busy machine; the deadline leaves the rest of the test within its time limit.
  bool fishCame = false, walkersCame = false;
  std::string report;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (!(fishCame && walkersCame) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(console.command("season 10"), "Season: spring (10% of the year)\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    report = console.command("animals");
    const Census c = Read(report);
    fishCame = fishCame || c.fish > 0;
    walkersCame = walkersCame || c.walkers > 0;
  }
  ASSERT_TRUE(fishCame && walkersCame) << report;
  EXPECT_GT(Read(report).immigrated, 0) << report;

  // Wait for a moment with fish in the lake, then stop the arrivals and look at every animal.
  std::string list;
  for (int poll = 0; poll < 120; ++poll) {
    list = console.command("animals immigration off");
    if (Read(list).fish > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  list = console.command("animals list");
  const Census before = Read(list);
  ASSERT_GT(before.fish, 0) << list;
  ASSERT_NE(list.find("immigration off"), std::string::npos) << list;
  ASSERT_NE(list.find("\nMeadow (tile x/y soil grass% mice%):\n "), std::string::npos) << list;
  int fishInWater = 0;
  for (std::size_t at = list.find("\n#"); at != std::string::npos; at = list.find("\n#", at + 1)) {
    const std::string line = list.substr(at + 1, list.find('\n', at + 1) - at - 1);
    if (line.find(" held water, ") != std::string::npos) ++fishInWater;
  }
  EXPECT_GT(fishInWater, 0) << list;
  EXPECT_NE(list.find("lake room "), std::string::npos) << list;

  // All the water goes back to the reservoir: the fish lie dry and die of it.
  EXPECT_EQ(console.command("clear ca 1"), "Clearing CA 1\n");
  Census after;
  for (int poll = 0; poll < 120; ++poll) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    report = console.command("animals");
    after = Read(report);
    if (after.fish == 0) break;
  }
  EXPECT_EQ(after.fish, 0) << report;
  EXPECT_GT(after.strandedDeaths, before.strandedDeaths) << report;

  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

TEST_F(AnimalArrivalOverTcp, BirdsFlyInToTheGrownTreesInSpring) {
  RunningProgram program(map_);
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  ASSERT_EQ(console.command("timelapse 1000"), "Time-lapse: x1000 (a day lasts 1.2 s at speed 0)\n");
  ASSERT_EQ(console.command("speed 2"), "Water speed-level: 2\n");
  const std::string first = console.command("animals");
  ASSERT_EQ(CountKinds(first).birds, 0) << first;
  std::string list;
  long birds = 0;
  // Every poll turns the year back to its early spring, when birds come to trees that carry more. The
  // deadline lies inside the test's time limit, so that a slow machine fails here, not by a kill.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
  while (birds == 0 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(console.command("season 10"), "Season: spring (10% of the year)\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    list = console.command("animals list");
    birds = CountKinds(list).birds;
  }
  ASSERT_GT(birds, 0) << list;
  // Every bird has its line in the list, under its German name.
  long birdLines = 0;
  for (const char* name : {"Amsel", "Blaumeise", "Rotkehlchen", "Spatz"}) {
    const std::string word = std::string(" ") + name + " ";
    for (std::size_t at = list.find(word); at != std::string::npos; at = list.find(word, at + 1)) ++birdLines;
  }
  EXPECT_EQ(birdLines, birds) << list;
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

}  // namespace
}  // namespace tn::test
