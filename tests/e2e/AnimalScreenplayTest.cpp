// Animals placed through the toolbar's "Tiere" tool in a screenplay and through the console's `animal`
// command; the `animals` report counts them, the removal takes them away again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "RunningProgram.h"
#include "TestPaths.h"
#include "TextMatch.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// A pair of rabbits placed in the open air above the hill right of the lake; the run is paused first, so
// the walkers stay where they are put until they are counted and removed.
constexpr const char* kAnimalScreenplay = R"demo(scene Tiere
key Pause
mouse_speed 3000
camera 46 27 0.3
tool Tiere Hase Wildkaninchen
move_tile 52 21
click
scene Gesetzt
)demo";

class AnimalScreenplayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(DefaultMapWithoutAnimals()));
    fs::copy_file(DefaultMapWithoutAnimals(), map_);
    std::ofstream(screenplay_) << kAnimalScreenplay;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_ = MakeTempDir("tn-animals");
  std::string map_ = folder_ + "/world.map";
  std::string screenplay_ = folder_ + "/animals.demo";
  std::string scenes_ = folder_ + "/scenes.txt";
};

TEST_F(AnimalScreenplayE2E, ToolbarAndConsolePlaceAnimalsThatTheReportCounts) {
  RunningProgram program(map_, {.arguments = {"--demo", screenplay_}, .environment = {{"GUI_DEMO_SCENES", scenes_}}});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  EXPECT_TRUE(Contains(console.command("animals"), "Animals: 0 of at most 2000")) << console.command("animals");

  ASSERT_TRUE(program.waitForScene(scenes_, "Gesetzt")) << program.output();
  EXPECT_FALSE(Contains(program.output(), "Demo-Fehler")) << program.output();
  const std::string placed = console.command("animals");
  EXPECT_TRUE(Contains(placed, "Animals: 2 of at most 2000 (limit hit 0 times), water ")) << placed;
  const std::string rabbit = console.command("info " + std::to_string(52 * 8 + 2) + " " + std::to_string(21 * 8 + 3));
  EXPECT_TRUE(Contains(rabbit, "Wildkaninchen (Männchen): rastet")) << rabbit;

  EXPECT_EQ(console.command("animal deer 1 20 5"), "Placed 2 animals\n");
  EXPECT_EQ(console.command("animal fox 1 20 5 female"), "Placed 1 animals\n");
  EXPECT_TRUE(Contains(console.command("animals"), "Animals: 5 of at most 2000")) << console.command("animals");
  EXPECT_EQ(console.command("animal remove 20 5"), "Removed 3 animals\n");
  EXPECT_EQ(console.command("animal remove 52 21"), "Removed 2 animals\n");
  EXPECT_TRUE(Contains(console.command("animals"), "Animals: 0 of at most 2000 (limit hit 0 times), water 0.000")) << console.command("animals");
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

}  // namespace
}  // namespace tn::test
