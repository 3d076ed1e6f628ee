// Tools chosen by caption in a screenplay build on the default map: stone and earth walls, a spring, a pump
// with its hose; the TCP console then shows them at work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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

// A basin of stone on the hill right of the lake with earth on its walls, a spring above it under a
// stone ledge, and a second pump in the lake whose hose rises to pour into the air. Drags move slowly
// so that the first motion after a press stays on the pressed tile.
constexpr const char* kBuildScreenplay = R"demo(scene Werkzeuge
mouse_speed 3000
camera 46 27 0.3
tool Boden Stein
move_tile 49 24
mouse_down
move_tile 49 29 1.5
mouse_up
move_tile 55 24
mouse_down
move_tile 55 29 1.5
mouse_up
move_tile 50 29
mouse_down
move_tile 54 29 1.5
mouse_up
move_tile 52 20
click
tool Boden Erde
move_tile 49 23
click
move_tile 55 23
click
tool Quelle
move_tile 52 21
click
tool Pumpe
move_tile 40 33
click
tool Schlauch
move_tile 40 32
mouse_down
move_tile 40 27 1.5
mouse_up
tool "Info (Pfeil)"
move_tile 52 28
click
scene Fertig
)demo";

// The first number after "label" in text; -1 when there is none.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

class ToolbarScreenplayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(PristineDefaultMap()));
    fs::copy_file(PristineDefaultMap(), map_);
    std::ofstream(screenplay_) << kBuildScreenplay;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_ = MakeTempDir("tn-toolbar");
  std::string map_ = folder_ + "/world.map";
  std::string screenplay_ = folder_ + "/build.demo";
  std::string scenes_ = folder_ + "/scenes.txt";
};

TEST_F(ToolbarScreenplayE2E, ToolsChosenByCaptionBuildASpringBasinAndAPumpThatWork) {
  RunningProgram program(map_, {.arguments = {"--demo", screenplay_}, .environment = {{"GUI_DEMO_SCENES", scenes_}}});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();
  // The basin's floor cell, one row above the stone floor, is dry before the spring exists.
  const std::string basinCell = "info " + std::to_string(52 * 8 + 4) + " " + std::to_string(28 * 8 + 7);
  EXPECT_TRUE(Contains(console.command(basinCell), "Zelle: Wasser 0.0000")) << console.command(basinCell);
  const std::string before = console.command("stat water");
  EXPECT_TRUE(Contains(before, "Pumps:         1 (1 with open hose end)")) << before;

  ASSERT_TRUE(program.waitForScene(scenes_, "Fertig")) << program.output();
  EXPECT_FALSE(Contains(program.output(), "Demo-Fehler")) << program.output();

  const std::string built = console.command("stat water");
  EXPECT_TRUE(Contains(built, "Pumps:         2 (2 with open hose end)")) << built;
  EXPECT_TRUE(Contains(console.command("info 444 208"), "Zelle: fest")) << "the basin's right wall";
  // The spring fills the basin: its floor cell gets water and the cells hold more and more.
  double floor = 0.0, cellsBefore = NumberAfter(built, "In cells:"), cellsAfter = cellsBefore;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && (floor < 0.5 || cellsAfter <= cellsBefore)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    floor = NumberAfter(console.command(basinCell), "Zelle: Wasser ");
    cellsAfter = NumberAfter(console.command("stat water"), "In cells:");
  }
  EXPECT_GE(floor, 0.5);
  EXPECT_GT(cellsAfter, cellsBefore);
  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

}  // namespace
}  // namespace tn::test
