// The commands reach the window, the sound and the refresh pass only through the host they are handed:
// a recording host stands in for the engine; without one they talk to the host of a program without a
// window.
#include "CommandsWorld.h"
#include "ui/sound/AmbientWaterSound.h"
#include "ui/window/SaveScreenshot.h"

namespace tn::test {
namespace {

class RecordingHost final : public CommandHost {
 public:
  int32_t currentLayer() const override { return layer; }
  RefreshFigures refreshFigures() const override { return {7, 20000, 5000, 2500, 640, 480}; }
  ViewFigures viewFigures() const override { return {48, 16, true, true, false, true}; }
  bool& gridSwitch(Grid which) override { return which == Grid::Tiles ? tiles : cells; }
  AmbientWaterSound& waterSound() override { return sound; }
  bool soundAvailable() const override { return true; }
  bool takeScreenshot(const std::string& path, ScreenshotFolder&&) override {
    shots.push_back(path);
    return true;
  }
  void updateWindowTitle() override { ++titles; }
  void layoutLabels() override { ++layouts; }
  void showMapInUse(const std::string& path) override { inUse.push_back(path); }
  void whileRefreshPaused(const std::function<void()>& work) override {
    ++pauses;
    work();
  }
  std::string saveForShutdown() override { return "saved by the host"; }
  std::vector<std::string> keyHelpLines() const override { return {"F1..one", "F2..two"}; }

  int32_t layer = 3;
  bool tiles = false, cells = false;
  AmbientWaterSound sound;
  std::vector<std::string> shots, inUse;
  int titles = 0, layouts = 0, pauses = 0;
};

class CommandHostWorld : public CommandsWorld {
 protected:
  void SetUp() override {
    CommandsWorld::SetUp();
    g_commandHost = &host;
  }
  RecordingHost host;
};

TEST_F(CommandHostWorld, ReportsAndSwitchesComeFromTheHost) {
  const Reply replies[] = {
      {"stat", "\nPixel-Offset:48/16  Current-Layer:3\nTileCursor:on  DrawMapMask:on  DrawRaster:off  DrawSpriteMask:on\n"},
      {"stat draw", "Cell layer: 7 frames, 20.0 ms between frames (50.0 fps), drawing 5.0 ms (cells 2.5 ms), view 640x480\n"
                    "Plant images: 0 kept, 0 built, 0 waiting\n"},
      {"help key", "\nF1..one\nF2..two\n"},
      {"set raster on", "Raster switched on\n"},
      {"set craster swap", "CRaster switched on\n"},
      {"screenshot /tmp/host.png", "Screenshot: /tmp/host.png (next frame)\n"},
      {"sound 40", "Water sound: on, volume 40%, loop 0.00, 0 drops played\n"},
      {"set field 2 3 1", "Setting tile 1 on layer 3 of position 2:3\n"},
      {"set console 12", "Setting console-height to 12 lines\n"},
  };
  for (const Reply& row : replies) EXPECT_EQ(run(row.line), row.reply) << row.line;
  EXPECT_TRUE(host.tiles);
  EXPECT_TRUE(host.cells);
  EXPECT_EQ(host.shots, std::vector<std::string>{"/tmp/host.png"});
  EXPECT_DOUBLE_EQ(host.sound.volume, 0.4);
  EXPECT_EQ(map->tileAt(2, 3, 3), 1);
  EXPECT_EQ(host.layouts, 1);
}

TEST_F(CommandHostWorld, ClearsAndLoadsRunWhileTheHostPausesTheRefresh) {
  ScopedWorkingDirectory folder("tn-command-host");
  EXPECT_EQ(run("clear layer 1"), "Clearing layer 1\n");
  EXPECT_EQ(host.pauses, 1);
  EXPECT_EQ(run("save here.map"), "'here.map' saved\n");
  EXPECT_EQ(host.titles, 1);
  EXPECT_EQ(run("load here.map").rfind("'here.map' loaded", 0), 0u);
  EXPECT_EQ(host.pauses, 2);
  EXPECT_EQ(host.titles, 2);
  EXPECT_EQ(run("shutdown"), "saved by the host\n");
}

// Without an engine the commands talk to the host of a program without a window.
class NoWindowWorld : public CommandsWorld {
 protected:
  void SetUp() override {
    CommandsWorld::SetUp();
    g_commandHost = &NoWindowCommandHost();
  }
};

TEST_F(NoWindowWorld, CommandsAnswerForAProgramWithoutAWindow) {
  ScopedWorkingDirectory folder("tn-no-window-host");
  const Reply replies[] = {
      {"set raster on", "Raster switched on\n"},
      {"stat", "\nPixel-Offset:0/0  Current-Layer:0\nTileCursor:off  DrawMapMask:off  DrawRaster:on  DrawSpriteMask:off\n"},
      {"set raster off", "Raster switched off\n"},
      {"stat draw", "Cell layer: 0 frames, 0.0 ms between frames (0.0 fps), drawing 0.0 ms (cells 0.0 ms), view 0x0\n"
                    "Plant images: 0 kept, 0 built, 0 waiting\n"},
      {"help key", "\n"},
      {"screenshot shot.png", ""},  // no frame will take it
      {"sound off", "Water sound: off, volume 100%, loop 0.00, 0 drops played (no audio device)\n"},
      {"set field 2 3 1", "Setting tile 1 on layer 0 of position 2:3\n"},
      {"clear layer 1", "Clearing layer 1\n"},
      {"save here.map", "'here.map' saved\n"},
      {"shutdown", "Tarnvel shutdown. Bye!\n"},
  };
  for (const Reply& row : replies) EXPECT_EQ(run(row.line), row.reply) << row.line;
  EXPECT_EQ(map->tileAt(2, 3, 0), 1);
  EXPECT_EQ(run("load here.map").rfind("'here.map' loaded", 0), 0u);
}

}  // namespace
}  // namespace tn::test
