// The animals in the running program's pictures: a fox pair placed with the toolbar's "Tiere" tool
// stands in the world at 400 % zoom, and the toolbar's animal icon shows the chosen group.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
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

// Counts the pixels of a colour (0xRRGGBB) in a column range of a picture.
int CountColour(SDL_Surface* picture, uint32_t rgb, int fromX, int toX) {
  int count = 0;
  for (int y = 0; y < picture->h; ++y)
    for (int x = std::max(fromX, 0); x < std::min(toX, picture->w); ++x) {
      Uint8 r = 0, g = 0, b = 0;
      const auto* row = static_cast<const uint8_t*>(picture->pixels) + size_t(y) * size_t(picture->pitch);
      Uint32 value = 0;
      std::memcpy(&value, row + size_t(x) * picture->format->BytesPerPixel, picture->format->BytesPerPixel);
      SDL_GetRGB(value, picture->format, &r, &g, &b);
      count += (uint32_t(r) << 16 | uint32_t(g) << 8 | b) == rgb;
    }
  return count;
}

class AnimalSpritesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(DefaultMapWithoutAnimals()));
    fs::copy_file(DefaultMapWithoutAnimals(), map_);
    // A fox pair placed on the hill right of the lake, the run paused so they do not walk out of the view;
    // the mouse then rests on the toolbar, which hides the placing preview, and the console takes the picture.
    std::ofstream(screenplay_) << "scene Tiere\nkey Pause\nmouse_speed 3000\nzoom 400\ncamera 52 20 0.1\ntool Tiere Fuchs\n"
                                  "move_tile 52 21\nclick\nmove_tool Tiere\nwait 1\ncmd \"screenshot "
                               << picture_ << "\"\nwait 1\nscene Gesetzt\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_ = MakeTempDir("tn-animal-sprites");
  std::string map_ = folder_ + "/world.map";
  std::string screenplay_ = folder_ + "/sprites.demo";
  std::string scenes_ = folder_ + "/scenes.txt";
  std::string picture_ = folder_ + "/foxes.png";
};

TEST_F(AnimalSpritesE2E, APlacedFoxPairIsDrawnInTheWorldAndTheToolbarShowsTheFox) {
  RunningProgram program(map_, {.arguments = {"--demo", screenplay_}, .environment = {{"GUI_DEMO_SCENES", scenes_}}});
  ConsoleClient console(program.port());
  ASSERT_TRUE(console.connected()) << program.output();

  ASSERT_TRUE(program.waitForScene(scenes_, "Gesetzt")) << program.output();
  EXPECT_FALSE(Contains(program.output(), "Demo-Fehler")) << program.output();
  const std::string report = console.command("animals");
  EXPECT_TRUE(Contains(report, "Animals: 2 of at most 2000 (limit hit 0 times), water ")) << report;

  SDL_Surface* picture = IMG_Load(picture_.c_str());
  ASSERT_NE(picture, nullptr) << program.output();
  // The world right of the toolbar shows the male's and the female's fur, each pixel 4 x 4 at 400 %.
  EXPECT_GE(CountColour(picture, 0xC8601E, 60, picture->w), 16 * 20);
  EXPECT_GE(CountColour(picture, 0xC06C2C, 60, picture->w), 16 * 20);
  // The toolbar's animal icon is the fox, drawn in the male's colours.
  EXPECT_GT(CountColour(picture, 0xC8601E, 10, 54), 40);
  SDL_FreeSurface(picture);

  EXPECT_EQ(console.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.waitForExit(60), std::optional<int>(0)) << program.output();
}

}  // namespace
}  // namespace tn::test
