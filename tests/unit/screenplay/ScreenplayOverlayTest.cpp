// The screenplay overlay drawn into a software renderer: cursor picture, click flash, caption size and fading.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screenplay/DemoRunner.h"
#include "FakeDemoHost.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "engine/EngineGlobals.h"
#include "screenplay/ScreenplayOverlay.h"

namespace {
// Checks the overlay by drawing into small in-memory pictures and reading single pixels back. The
// first tests call the drawing and layout helpers directly with fixed numbers. The CaptionDrawing
// tests instead drive a DemoRunner with a FakeDemoHost through chosen millisecond times and draw
// its overlay after an update. Those tests share the global window size, which the fixture sets
// anew before each one, and the caption font is found through the working directory.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// A white picture with a software renderer on it.
class Canvas {
 public:
  Canvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
  }
  // The renderer draws into the surface, so it has to go first.
  ~Canvas() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface_);
  }
  Rgb at(int x, int y) const {
    // The pitch counts bytes and a pixel has four of them, so y * pitch / 4 is the index of the
    // row's first pixel.
    const uint32_t pixel = static_cast<const uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    uint8_t r, g, b;
    SDL_GetRGB(pixel, surface_->format, &r, &g, &b);
    return {r, g, b};
  }
  SDL_Renderer* renderer = nullptr;

 private:
  SDL_Surface* surface_ = nullptr;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOutline{7, 12, 15};
constexpr Rgb kFill{245, 250, 243};

// The runtime tree as working directory, so that data/fonts/Vera.ttf is found.
using InDirectory = tn::test::ScopedDirectory;
}  // namespace

TEST(ScreenplayOverlay, CursorPictureWithTwoPixelSquaresFromTheHotSpot) {
  Canvas canvas(40, 40);
  DrawScreenplayCursor(canvas.renderer, 5, 3);
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 10; ++column) {
      const char cell = kScreenplayCursorRows[row][column];
      const Rgb expected = cell == 'X' ? kOutline : cell == 'O' ? kFill : kWhite;
      // d walks the four pixels of one cell: d % 2 is the column and d / 2 the row within it. For
      // row 2, column 4 the square starts at x = 5 + 8 = 13, y = 3 + 4 = 7.
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(canvas.at(5 + 2 * column + d % 2, 3 + 2 * row + d / 2), expected) << row << "," << column;
    }
  }
  // The pixels just left of and above the hot spot must stay untouched, so the picture does not
  // start too early.
  EXPECT_EQ(canvas.at(4, 3), kWhite);
  EXPECT_EQ(canvas.at(5, 2), kWhite);
}

TEST(ScreenplayOverlay, TheClickFlashGrowsWhileItFades) {
  struct Case {
    double secondsLeft;
    int half;
    // Alpha is the share of 0.35 seconds still left, times 255 and cut to a whole number: 0.175
    // gives 127 and 0.01 gives 7.
    int alpha;
  } cases[] = {{0.35, 12, 255}, {0.175, 16, 127}, {0.01, 21, 7}};
  for (const Case& c : cases) {
    Canvas canvas(80, 80);
    SDL_SetRenderDrawBlendMode(canvas.renderer, SDL_BLENDMODE_BLEND);
    DrawClickFlash(canvas.renderer, 40, 40, c.secondsLeft);
    // Expected mix of the flash colour with the white ground. For channel 91 at alpha 127 it is
    // (91 * 127 + 255 * 128) / 255 = 173. The checks allow a difference of 1 because the renderer
    // may round differently.
    auto blend = [&](int channel) { return (channel * c.alpha + 255 * (255 - c.alpha)) / 255; };
    const Rgb edge = canvas.at(40 - c.half, 40);
    EXPECT_NEAR(edge.r, blend(240), 1) << c.secondsLeft;
    EXPECT_NEAR(edge.g, blend(208), 1) << c.secondsLeft;
    EXPECT_NEAR(edge.b, blend(91), 1) << c.secondsLeft;
    // White on both sides of the edge shows that the flash is a one pixel wide outline and not a
    // filled square.
    EXPECT_EQ(canvas.at(40 - c.half - 1, 40), kWhite) << c.secondsLeft;
    EXPECT_EQ(canvas.at(40 - c.half + 1, 40), kWhite) << c.secondsLeft;
    EXPECT_EQ(canvas.at(40, 40 - c.half), edge) << c.secondsLeft;
  }
  Canvas none(80, 80);
  DrawClickFlash(none.renderer, 40, 40, 0.0);
  // 28 is 40 - 12, where the left edge of a fresh flash would be; with no time left nothing may be
  // drawn there.
  EXPECT_EQ(none.at(28, 40), kWhite);
}

TEST(ScreenplayOverlay, CaptionSizeFadeAndPlace) {
  EXPECT_EQ(CaptionFontSize(1024, 768), 35);
  // A low window still gets a readable 16, and a narrow one is held back by its width: 360 x 2000
  // gets 20, although a height of 1080 gives 49 in a wide window.
  EXPECT_EQ(CaptionFontSize(800, 300), 16);
  EXPECT_EQ(CaptionFontSize(1920, 1080), 49);
  EXPECT_EQ(CaptionFontSize(360, 2000), 20);
  // Fades in over 300 ms, stays full until 2200 ms and fades out until 2500 ms, so 150 and 2350
  // are the halfway points.
  const std::pair<uint32_t, double> strengths[] = {{0, 0.0},    {150, 0.5},  {300, 1.0}, {1200, 1.0},
                                                   {2200, 1.0}, {2350, 0.5}, {2500, 0.0}};
  for (auto [ms, strength] : strengths) EXPECT_DOUBLE_EQ(CaptionStrength(ms), strength) << ms;
  const SDL_Rect rect = CaptionTextRect(1024, 768, 301, 41);
  // Centred with the half pixel dropped: (1024 - 301) / 2 = 361.
  EXPECT_EQ(rect.x, 361);
  EXPECT_EQ(rect.y + rect.h, 652);
  EXPECT_EQ(rect.w, 301);
}

class CaptionDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    // The tests rely on these sizes for the font size and the caption place. Setting them here
    // also undoes the change to 64 x 64 made by one of the tests.
    g_windowWidth = 1024;
    g_windowHeight = 768;
  }
  void TearDown() override { TTF_Quit(); }

  // The left and right edge of the caption box on the row 10 pixels below the text.
  static std::pair<int, int> BoxEdges(const Canvas& canvas) {
    // Text ends at y = 652 in a window 768 high, so this row meets the box but no letters. The
    // number fits that height only.
    const int row = 662;
    int left = -1, right = -1;
    for (int x = 0; x < 1024; ++x) {
      // The first coloured pixel fixes the left edge, while the right edge moves on to the last
      // one. An entirely white row gives -1 for both.
      if (canvas.at(x, row) == kWhite) continue;
      if (left < 0) left = x;
      right = x;
    }
    return {left, right};
  }

  // As fixture members these two last from before SetUp until after TearDown, so they cover every
  // runner a test creates.
  tn::test::ScopedEnv noScenes{"GUI_DEMO_SCENES", nullptr};
  tn::test::ScopedEnv noGate{"GUI_DEMO_START_GATE", nullptr};
};

TEST_F(CaptionDrawing, UmlautsAreDrawnAsOneLetterOnAFadingBox) {
  InDirectory runtime(tn::test::RuntimeDir());
  // The font path is relative, so the directory change must come first. 35 is the caption size for
  // 1024 x 768.
  TTF_Font* font = TTF_OpenFont(kCaptionFontPath, 35);
  ASSERT_NE(font, nullptr);
  int utf8Width = 0, latin1Width = 0, height = 0;
  TTF_SizeUTF8(font, "Übergröße", &utf8Width, &height);
  // TTF_SizeText reads the bytes as Latin-1, so each two-byte letter counts as two glyphs. The
  // widths must differ, or the box width below could not tell correct drawing from wrong drawing.
  TTF_SizeText(font, "Übergröße", &latin1Width, &height);
  TTF_CloseFont(font);
  ASSERT_NE(utf8Width, latin1Width);

  DemoRunner runner(std::make_unique<FakeDemoHost>());
  ASSERT_TRUE(runner.parse("scene \"Übergröße\"\nwait 10"));
  runner.update(1000);
  // The caption starts with the first update at 1000, so it is 1000 ms old here and at full
  // strength.
  runner.update(2000);
  Canvas full(1024, 768);
  runner.drawOverlay(full.renderer);
  const auto [left, right] = BoxEdges(full);
  // The box reaches 17 pixels beyond the text on either side.
  EXPECT_EQ(right - left + 1, utf8Width + 2 * 17);
  EXPECT_EQ(left, (1024 - utf8Width) / 2 - 17);
  EXPECT_EQ(full.at(left, 662), (Rgb{102, 102, 102}));  // black at 153 of 255 over white
  SDL_BlendMode mode;
  SDL_GetRenderDrawBlendMode(full.renderer, &mode);
  // A new renderer has blending off; drawing the overlay must leave that setting as it found it.
  EXPECT_EQ(mode, SDL_BLENDMODE_NONE);

  // 150 ms before the end the box is half as dark; at 2500 ms the caption is gone.
  runner.update(3350);
  Canvas fading(1024, 768);
  runner.drawOverlay(fading.renderer);
  // At strength 0.5 the black covers about 76.5 of 255, which leaves 178 of the white.
  EXPECT_EQ(fading.at(left, 662), (Rgb{178, 178, 178}));
  runner.update(3500);
  Canvas gone(1024, 768);
  runner.drawOverlay(gone.renderer);
  EXPECT_EQ(runner.caption, "");
  EXPECT_EQ(BoxEdges(gone).first, -1);
}

TEST_F(CaptionDrawing, AMissingFontIsReportedOnceAndTheScreenplayGoesOn) {
  // In an empty working directory the relative font path leads nowhere.
  const std::string empty = tn::test::MakeTempDir("tn-nofont");
  InDirectory elsewhere(empty);
  LogCapture log;
  DemoRunner runner(std::make_unique<FakeDemoHost>());
  ASSERT_TRUE(runner.parse("scene Ohne\nwait 10"));
  runner.update(0);
  // Two drawings within the caption's time would give two messages if the failure were not
  // remembered.
  for (uint32_t t : {100u, 200u}) {
    runner.update(t);
    Canvas canvas(1024, 768);
    runner.drawOverlay(canvas.renderer);
  }
  // Only the beginning is compared, because the reason after the colon is not fixed here.
  EXPECT_EQ(log.countStartingWith("Demo: Schrift data/fonts/Vera.ttf fehlt: "), 1);
  EXPECT_EQ(runner.state, DemoState::Running);
  std::filesystem::remove_all(empty);
}

TEST_F(CaptionDrawing, NothingIsDrawnOutsideTheRunningState) {
  DemoRunner runner(std::make_unique<FakeDemoHost>());
  ASSERT_TRUE(runner.parse("click\nfinish"));
  Canvas before(64, 64);
  runner.drawOverlay(before.renderer);
  EXPECT_EQ(before.at(32, 32), kWhite);
  // Must be set before the first update: the cursor is expected in the middle of the window, which
  // has to lie on the small canvas.
  g_windowWidth = 64;
  g_windowHeight = 64;
  runner.update(0);
  Canvas running(64, 64);
  runner.drawOverlay(running.renderer);
  EXPECT_EQ(running.at(32, 32), kOutline);
  runner.update(200);
  SDL_Event event;
  // Takes out all events the click has queued, before the next update is expected to end the play.
  while (runner.pollEvent(&event)) {
  }
  runner.update(216);
  EXPECT_EQ(runner.state, DemoState::PlayedToEnd);
  Canvas after(64, 64);
  runner.drawOverlay(after.renderer);
  // This row would cross both the cursor and the click flash, so a leftover of either would show.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(after.at(x, 32), kWhite) << x;
}
