// Painting the animal scene into the refresh buffer: place and mirroring of the pictures, clipping to
// the buffer, the tilt of a swimming walker and the blue tint under water.
#include <gtest/gtest.h>

#include <vector>

#include "SimWorld.h"
#include "StateAccess.h"
#include "animals/AnimalScene.h"
#include "animals/AnimalSprites.h"
#include "StateAccess.h"

using tn::test::CoreOf;

using tn::test::AnimalsOf;

namespace {

// show() adds an animal and hands its scene over, then paint() draws that scene into a fresh
// buffer. The expected pixels are worked out in the tests from the sprite letters and the draw
// record, at two pixels per cell.
class AnimalPainting : public ::testing::Test {
 protected:
  // Puts one animal into the world and hands its scene to the renderer.
  const AnimalScene::Draw& show(int kind, int variant, double x, double y, bool left = false, int state = AnimalRest) {
    Animal a;
    a.kind = kind;
    a.variant = variant;
    a.x = x;
    a.y = y;
    // Old enough to be full grown for any kind, so the adult picture is drawn.
    a.age = 1e7;
    a.facingLeft = left ? 1 : 0;
    a.state = state;
    AnimalsOf(world.ca->animals).animals.push_back(a);
    // The scene must be built before it is published, since the renderer paints the published
    // scene and not the animals themselves.
    world.ca->animals.buildScene(8, 0);
    world.ca->publishScenes();
    // The newest animal has the last draw record. The reference points into the scene's own
    // storage, so it is read before another scene is built.
    return AnimalsOf(world.ca->animals).scenes.drawn()->draws.back();
  }
  std::vector<uint32_t> paint(int w, int h, int originX = 0, int originY = 0) {
    // Zero marks a pixel that was not painted. Painted ones have 0xff in the low byte and cannot
    // be mistaken for it.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0u);
    world.ca->paintSprites(pixels.data(), w, h, originX, originY);
    return pixels;
  }
  // Turns a sprite colour into the buffer's format, for example 0x102030 into 0x102030ff.
  static uint32_t Opaque(uint32_t rgb) { return rgb << 8 | 0xffu; }

  tn::test::SimWorld world{8, 8};
};

}  // namespace

TEST_F(AnimalPainting, WithoutAnimalsNothingIsPainted) {
  world.ca->publishScenes();
  for (uint32_t p : paint(32, 32)) ASSERT_EQ(p, 0u);
  show(AnimalFox, 0, 10.5, 10.99);
  // Publishing an empty scene after one with a fox checks that nothing of the earlier scene is
  // painted again.
  AnimalsOf(world.ca->animals).animals.clear();
  world.ca->animals.buildScene(8, 0);
  world.ca->publishScenes();
  for (uint32_t p : paint(64, 64)) ASSERT_EQ(p, 0u);
}

TEST_F(AnimalPainting, ThePictureStandsOnItsRowAroundItsCentre) {
  const AnimalScene::Draw& d = show(AnimalFox, 0, 10.5, 10.99);
  // The record counts half cells: 10.5 x 2 = 21 across, and the lower half of cell row 10 is 2 x
  // 10 + 1 = 21.
  ASSERT_EQ(d.x, 21);
  ASSERT_EQ(d.row, 21);
  const AnimalFrame& frame = AnimalSpriteFrame(AnimalFox, 0, 0);
  // The picture is centred on d.x and its last line lies on d.row: 19 lines from 3 to 21.
  const int left = 21 - 16, top = 21 - 19 + 1;
  const std::vector<uint32_t> pixels = paint(64, 64);
  int painted = 0;
  for (int py = 0; py < 64; ++py)
    for (int px = 0; px < 64; ++px) {
      const int i = px - left, j = py - top;
      uint32_t want = 0;
      if (i >= 0 && i < frame.width && j >= 0 && j < frame.height && frame.rows[j][i] != '.')
        want = Opaque(AnimalSpriteLetterColour(AnimalFox, 0, 0, frame.rows[j][i], i, j));
      ASSERT_EQ(pixels[size_t(py) * 64 + size_t(px)], want) << px << "," << py;
      painted += want != 0;
    }
  // Without this, a picture of nothing but dots would pass the loop above.
  EXPECT_GT(painted, 100);
}

TEST_F(AnimalPainting, AnAnimalFacingLeftIsMirroredAndColouredByItsOwnColumns) {
  const AnimalScene::Draw& d = show(AnimalHare, 0, 12.0, 12.99, true);
  ASSERT_EQ(d.flags & AnimalDrawFacingLeft, AnimalDrawFacingLeft);
  const AnimalFrame& frame = AnimalSpriteFrame(AnimalHare, 0, d.frame);
  const int left = d.x - frame.width / 2, top = d.row - frame.height + 1;
  const std::vector<uint32_t> pixels = paint(64, 64);
  for (int j = 0; j < frame.height; ++j)
    for (int i = 0; i < frame.width; ++i) {
      // Screen column i shows picture column u: in a frame 10 wide, column 0 shows column 9. The
      // colour is asked for with u, because it depends on the column in the picture and has to
      // move with the mirroring.
      const int u = frame.width - 1 - i;
      const char letter = frame.rows[j][u];
      const uint32_t want = letter == '.' ? 0u : Opaque(AnimalSpriteLetterColour(AnimalHare, 0, d.flags, letter, u, j));
      ASSERT_EQ(pixels[size_t(top + j) * 64 + size_t(left + i)], want) << i << "," << j;
    }
}

TEST_F(AnimalPainting, ABufferAtAnOriginShowsItsPartOfThePicture) {
  show(AnimalDeer, 0, 20.0, 30.99);
  // The picture painted at origin 0,0 is the reference that each window is compared with.
  const std::vector<uint32_t> whole = paint(128, 128);
  // A small window over the deer's head and one reaching beyond the grid's top left corner.
  for (auto [ox, oy, w, h] : {std::array<int, 4>{40, 30, 9, 7}, std::array<int, 4>{-5, -3, 40, 50},
                              std::array<int, 4>{50, 60, 1, 1}}) {
    const std::vector<uint32_t> part = paint(w, h, ox, oy);
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px) {
        const int gx = ox + px, gy = oy + py;
        // The second window starts at -5,-3, so its pixel 5,3 is the grid's 0,0 and what lies
        // before it must stay empty. No window reaches past 128, so the upper side needs no check.
        const uint32_t want = gx >= 0 && gy >= 0 ? whole[size_t(gy) * 128 + size_t(gx)] : 0u;
        ASSERT_EQ(part[size_t(py) * size_t(w) + size_t(px)], want) << gx << "," << gy;
      }
  }
}

TEST_F(AnimalPainting, UnderWaterThePixelsAreTintedBlue) {
  // The fox stands with its lower half in a pool (cells with 0.5 water and more).
  for (int y = 6; y < 12; ++y)
    for (int x = 0; x < 30; ++x) CoreOf(world.ca->core).cellMass[y][x] = y >= 9 ? 0.5f : 0.49f;
  // Rows 6 to 8 hold 0.49 and rows 9 to 11 hold 0.5, which puts the threshold in the middle of the
  // fox.
  show(AnimalFox, 0, 10.5, 10.99);
  const AnimalFrame& frame = AnimalSpriteFrame(AnimalFox, 0, 0);
  const int left = 5, top = 3;
  const std::vector<uint32_t> pixels = paint(64, 64);
  int tinted = 0;
  for (int j = 0; j < frame.height; ++j)
    for (int i = 0; i < frame.width; ++i) {
      const char letter = frame.rows[j][i];
      if (letter == '.') continue;
      const uint32_t c = AnimalSpriteLetterColour(AnimalFox, 0, 0, letter, i, j);
      const uint32_t r = c >> 16, g = (c >> 8) & 0xffu, b = c & 0xffu;
      const bool wet = (top + j) / 2 >= 9;
      // Each channel becomes three parts of its own and one part of the blue 16, 80, 208, rounded
      // down. A grey of 100 turns into 79, 95, 127.
      const uint32_t want = wet ? ((3 * r + 16) / 4) << 24 | ((3 * g + 80) / 4) << 16 | ((3 * b + 208) / 4) << 8 | 0xffu
                                : Opaque(c);
      ASSERT_EQ(pixels[size_t(top + j) * 64 + size_t(left + i)], want) << i << "," << j;
      tinted += wet;
    }
  EXPECT_GT(tinted, 10);
}

TEST_F(AnimalPainting, ASwimmingWalkerSinksItsBackEndAndIsTintedTwice) {
  // A mouse facing right: K = round(9 x 0.35) = 3; column i sinks round((21 - i) x 3 / 21) pixels.
  for (int y = 19; y < 22; ++y)
    for (int x = 0; x < 16; ++x) CoreOf(world.ca->core).cellMass[y][x] = 1.0f;  // water up to the mouse's belly
  const AnimalScene::Draw& d = show(AnimalMouse, 0, 6.0, 16.99, false, AnimalSwim);
  ASSERT_EQ(d.flags & AnimalDrawSwimming, AnimalDrawSwimming);
  const AnimalFrame& frame = AnimalSpriteFrame(AnimalMouse, 0, d.frame);
  const int left = d.x - 11, top = d.row - 8;
  const std::vector<uint32_t> pixels = paint(64, 64);
  // Written out by hand instead of computed. Column 0 is the back end of a mouse facing right:
  // column 3 sinks 18 x 3 / 21 = 2.57, so 3 pixels, and column 4 sinks 2.43, so 2.
  const int sink[22] = {3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  // Works on the colour without the alpha byte so that it can be applied twice. Opaque adds the
  // alpha at the end.
  auto tint = [](uint32_t c) {
    const uint32_t r = c >> 16, g = (c >> 8) & 0xffu, b = c & 0xffu;
    return ((3 * r + 16) / 4) << 16 | ((3 * g + 80) / 4) << 8 | ((3 * b + 208) / 4);
  };
  int twice = 0;
  for (int i = 0; i < frame.width; ++i)
    for (int j = 0; j < frame.height; ++j) {
      const char letter = frame.rows[j][i];
      if (letter == '.') continue;
      const int px = left + i, py = top + j + sink[i];
      uint32_t c = AnimalSpriteLetterColour(AnimalMouse, 0, d.flags, letter, i, j);
      // Whether a pixel is wet depends on the row it has sunk to, not on its line in the picture.
      // Two tints take a red of 100 to 79 and then to 63.
      if (py / 2 >= 19) {
        c = tint(tint(c));
        ++twice;
      }
      ASSERT_EQ(pixels[size_t(py) * 64 + size_t(px)], Opaque(c)) << i << "," << j;
    }
  // Makes sure that some of the mouse really reached the water, so the double tint was tested.
  EXPECT_GT(twice, 0);
}
