// Pixels of the tool previews on the world texture: the tile cursor and the animals about to be placed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "animals/Animal.h"
#include "animals/AnimalSprites.h"
#include "app/EngineFixture.h"
#include "app/TexturePixels.h"
#include "ui/paint/MapScene.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {

// The part of the world texture the tests look at (at 100 % it lies under the toolbar and the speed
// bar), and the colour it is cleared to: not black, so a blend that forgets the background shows.
constexpr int kAreaW = 520, kAreaH = 640;
constexpr uint32_t kGround = 0x285AC8;  // (40, 90, 200)
constexpr int kPreviewAlpha = 208;
constexpr int kZoomOne = 4, kZoomTwo = 8;  // indices of 1.0 and 2.0 in the view's zoom table

uint32_t RgbOfRgba(uint32_t rgba) { return rgba >> 8; }

// What the software renderer makes of a colour drawn with alpha a over dst: each channel
// c a / 255 + d (255 - a) / 255, both truncated.
uint32_t BlendOver(uint32_t colour, int alpha, uint32_t dst) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (colour >> shift) & 255u, d = (dst >> shift) & 255u;
    out |= (c * uint32_t(alpha) / 255u + d * uint32_t(255 - alpha) / 255u) << shift;
  }
  return out;
}

// An upper-case letter without a colour of its own takes its lower-case letter's, a fifth towards white.
uint32_t PreviewLetterColour(int kind, int variant, int flags, char letter, int x, int y) {
  const uint32_t own = AnimalSpriteColour(kind, variant, flags, letter, x, y);
  if (own != 0 || !std::isupper(static_cast<unsigned char>(letter))) return own;
  const uint32_t lower =
      AnimalSpriteColour(kind, variant, flags, char(std::tolower(static_cast<unsigned char>(letter))), x, y);
  if (lower == 0) return 0;
  uint32_t lit = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (lower >> shift) & 255u;
    lit |= (c + (255 - c) / 5) << shift;
  }
  return lit;
}

struct ExpectedArea {
  std::vector<uint32_t> rgb = std::vector<uint32_t>(size_t(kAreaW) * kAreaH, kGround);
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < kAreaW && y < kAreaH; }
  uint32_t& at(int x, int y) { return rgb[size_t(y) * kAreaW + size_t(x)]; }
};

// One animal as the preview must stand it: bottom line on y0, centred on x0, in texture pixels.
void ExpectAnimal(ExpectedArea& area, const AnimalFrame& sprite, int kind, int variant, int flags, bool mirrored,
                  int x0, int y0) {
  for (int j = 0; j < sprite.height; ++j)
    for (int i = 0; i < sprite.width; ++i) {
      const int column = mirrored ? sprite.width - 1 - i : i;
      const char letter = sprite.rows[j][column];
      if (letter == '.') continue;
      const uint32_t colour = PreviewLetterColour(kind, variant, flags, letter, column, j);
      const int x = x0 + i - sprite.width / 2, y = y0 + j - sprite.height + 1;
      if (colour != 0 && area.inside(x, y)) area.at(x, y) = BlendOver(colour, kPreviewAlpha, area.at(x, y));
    }
}

class ToolPreview : public tn::test::RunningEngine {
 protected:
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    RunningEngine::TearDown();
  }
  // The view at a zoom and scrolled to a world point; returns the origin the painters draw from.
  SDL_Point look(int zoomIndex, double x, double y) {
    engine_->view.setZoom(zoomIndex, 0, 0);
    engine_->view.scrollTo(x, y);
    return engine_->view.origin();
  }
  void clearWorld() {
    SDL_SetRenderTarget(g_renderer, engine_->screen.worldTexture);
    SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g_renderer, (kGround >> 16) & 255, (kGround >> 8) & 255, kGround & 255, 255);
    SDL_RenderClear(g_renderer);
  }
  // Draws one preview onto the cleared world texture and returns the looked-at area.
  template <typename Draw>
  std::vector<uint32_t> drawn(Draw draw) {
    clearWorld();
    draw();
    std::vector<uint32_t> pixels = worldPixels(kAreaW, kAreaH);
    std::transform(pixels.begin(), pixels.end(), pixels.begin(), RgbOfRgba);
    return pixels;
  }
  // Counts the pixels that differ and names the first few.
  static int Mismatches(const std::vector<uint32_t>& got, const ExpectedArea& want, std::string& first) {
    int count = 0;
    for (int y = 0; y < kAreaH; ++y)
      for (int x = 0; x < kAreaW; ++x) {
        const uint32_t g = got[size_t(y) * kAreaW + size_t(x)], w = want.rgb[size_t(y) * kAreaW + size_t(x)];
        if (g == w) continue;
        if (++count <= 3) first += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + Hex(g) + " want " + Hex(w);
      }
    return count;
  }
  static std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v);
    return text;
  }
  static int Changed(const std::vector<uint32_t>& got) {
    return int(std::count_if(got.begin(), got.end(), [](uint32_t p) { return p != kGround; }));
  }
};

// --- tile cursor ---

struct CursorCase {
  const char* name;
  int tool;
  int zoomIndex;
  SDL_Point scroll, mouse;
  SDL_Point corner;  // where the tile's top left must land on the world texture
};

TEST_F(ToolPreview, TileCursorShowsTheToolsPictureOnTheHoveredTile) {
  const CursorCase cases[] = {
      // Transparent parts of the picture leave the world under it as it was.
      {"sun", TileSun, kZoomOne, {0, 0}, {37, 53}, {32, 48}},
      // Scrolled by 40 x 24: the hovered tile starts 8 pixels left of and above the view; a quarter shows.
      {"pump half off the view", TilePump, kZoomOne, {40, 24}, {3, 5}, {-8, -8}},
      // At 200 % the window point (101, 71) is world pixel (50, 35): tile (3, 2), snapped to its corner.
      {"hose zoomed", TileHoseFirst + 6, kZoomTwo, {0, 0}, {101, 71}, {48, 32}},
      {"grass top of the earth", TileEarth, kZoomOne, {0, 0}, {150, 110}, {144, 96}},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SDL_Point origin = look(c.zoomIndex, c.scroll.x, c.scroll.y);
    ASSERT_EQ(origin.x, c.scroll.x);
    ASSERT_EQ(origin.y, c.scroll.y);
    engine_->toolbar.currentTool = c.tool;
    motion(c.mouse.x, c.mouse.y);
    ASSERT_EQ(engine_->pointer.toolTileSize.x, 16);
    ASSERT_EQ(engine_->pointer.toolTileSize.y, 16);

    const TileSprite& picture = g_mapScene.tileSprites[size_t(c.tool)];
    const std::vector<uint32_t> tile = tn::test::TexturePixels(g_renderer, picture.texture, 16, 16);
    ExpectedArea want;
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t argb = tile[size_t(y) * 16 + size_t(x)];
        ASSERT_TRUE(argb >> 24 == 0 || argb >> 24 == 255) << "a picture pixel that blends: " << x << "," << y;
        if (argb >> 24 == 0 || !want.inside(c.corner.x + x, c.corner.y + y)) continue;
        want.at(c.corner.x + x, c.corner.y + y) = argb & 0xFFFFFFu;
        ++opaque;
      }
    ASSERT_GT(opaque, 8);
    const std::vector<uint32_t> got = drawn([&] { engine_->drawTileCursor(); });
    std::string first;
    EXPECT_EQ(Mismatches(got, want, first), 0) << first;
    EXPECT_EQ(Changed(got), opaque);
  }
}

TEST_F(ToolPreview, TileCursorOfAToolWithoutAPictureDrawsNothing) {
  look(kZoomOne, 0, 0);
  motion(40, 40);
  // The empty tile's picture is wholly transparent; a code past the tile set has none.
  for (int tool : {int(TileEmpty), int(g_mapScene.tileSprites.size()), -1}) {
    engine_->toolbar.currentTool = tool;
    EXPECT_EQ(Changed(drawn([&] { engine_->drawTileCursor(); })), 0) << tool;
  }
}

// --- animal preview ---

struct AnimalCase {
  const char* name;
  int group, species;
  bool shift;
  int zoomIndex;
  SDL_Point scroll, mouse;
  // What the Part's rules make of it: the sprite's size, the cell under the mouse.
  int spriteVariant, width, height;
  SDL_Point cell;
};

TEST_F(ToolPreview, AnimalPreviewStandsThePairOnTheCellUnderTheMouse) {
  const AnimalCase cases[] = {
      // A pair: the first mirrored 3 pixels left of the cell, the second in its own colours 5 right.
      {"fox pair", AnimalFox, 0, false, kZoomOne, {0, 0}, {61, 41}, 0, 32, 19, {30, 20}},
      {"fox alone with shift", AnimalFox, 0, true, kZoomOne, {0, 0}, {61, 41}, 0, 32, 19, {30, 20}},
      {"bird pair", AnimalBird, 2, false, kZoomOne, {0, 0}, {80, 60}, 0, 14, 12, {40, 30}},
      {"mouse pair", AnimalMouse, 1, false, kZoomOne, {0, 0}, {80, 60}, 0, 22, 9, {40, 30}},
      // Species 2 of the hares is the wild rabbit, a smaller picture of its own.
      {"rabbit pair", AnimalHare, 2, false, kZoomOne, {0, 0}, {80, 60}, 1, 22, 15, {40, 30}},
      {"hare pair", AnimalHare, 1, false, kZoomOne, {0, 0}, {80, 60}, 0, 28, 20, {40, 30}},
      // Fish hang around the cell's middle instead of standing on it; species 3 is fish variant 2.
      {"fish pair", AnimalFish, 3, false, kZoomOne, {0, 0}, {80, 60}, 2, 24, 10, {40, 30}},
      {"fish alone", AnimalFish, 5, true, kZoomOne, {0, 0}, {81, 61}, 4, 31, 8, {40, 30}},
      // Scrolled to (101, 57) at 200 %: the window point (61, 41) is world pixel (131, 77), cell (65, 38);
      // the texture starts at the even origin (100, 56).
      {"deer scrolled and zoomed", AnimalDeer, 0, false, kZoomTwo, {101, 57}, {61, 41}, 0, 38, 31, {65, 38}},
      // At the view's left edge the first animal is cut off by the texture, the second stands whole.
      {"bird at the left edge", AnimalBird, 0, false, kZoomOne, {0, 0}, {2, 30}, 0, 14, 12, {1, 15}},
  };
  for (const AnimalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SDL_Point origin = look(c.zoomIndex, c.scroll.x, c.scroll.y);
    engine_->toolbar.placingAnimalGroup = c.group;
    engine_->toolbar.speciesChoice[size_t(c.group)] = c.species;
    SDL_SetModState(c.shift ? KMOD_LSHIFT : KMOD_NONE);
    motion(c.mouse.x, c.mouse.y);

    const AnimalFrame& sprite = AnimalSpriteFrame(c.group, c.spriteVariant, 0);
    ASSERT_EQ(sprite.width, c.width);
    ASSERT_EQ(sprite.height, c.height);
    const int variant = std::max(c.species - 1, 0);
    const int x = 2 * c.cell.x - origin.x;
    const int y0 = (c.group == AnimalFish ? 2 * c.cell.y + sprite.height / 2 : 2 * c.cell.y + 1) - origin.y;
    ExpectedArea want;
    if (c.shift) {
      ExpectAnimal(want, sprite, c.group, variant, 0, false, x + 1, y0);
    } else {
      ExpectAnimal(want, sprite, c.group, variant, 1, true, x - 3, y0);
      ExpectAnimal(want, sprite, c.group, variant, 2, false, x + 5, y0);
    }
    const std::vector<uint32_t> got = drawn([&] { engine_->drawAnimalPreview(); });
    std::string first;
    EXPECT_EQ(Mismatches(got, want, first), 0) << first;
    EXPECT_GT(Changed(got), 40);
  }
}

TEST_F(ToolPreview, AnimalPreviewBlendsAtAlpha208AndLightensUpperCaseLetters) {
  look(kZoomOne, 0, 0);
  engine_->toolbar.placingAnimalGroup = AnimalFox;
  SDL_SetModState(KMOD_LSHIFT);
  motion(61, 41);  // cell (30, 20): one fox, unmirrored, centred on x = 61 with its feet on y = 41
  const std::vector<uint32_t> got = drawn([&] { engine_->drawAnimalPreview(); });
  const AnimalFrame& fox = AnimalSpriteFrame(AnimalFox, 0, 0);
  auto at = [&](int i, int j) { return got[size_t(41 + j - fox.height + 1) * kAreaW + size_t(61 + i - fox.width / 2)]; };
  // Its body 'b' is (200, 96, 30): at alpha 208 over (40, 90, 200) that gives (170, 94, 60).
  int body = 0;
  for (int j = 0; j < fox.height; ++j)
    for (int i = 0; i < fox.width; ++i)
      if (fox.rows[j][i] == 'b' && AnimalSpriteColour(AnimalFox, 0, 0, 'b', i, j) == 0xC8601Eu) {
        EXPECT_EQ(at(i, j), 0xAA5E3Cu) << i << "," << j;
        ++body;
      }
  EXPECT_GT(body, 50);
  // The eye 'B' (column 14, line 7) has no colour of its own: 'b' lightened by a fifth towards white,
  // (211, 127, 75), gives (179, 119, 97).
  ASSERT_EQ(fox.rows[7][14], 'B');
  ASSERT_EQ(AnimalSpriteColour(AnimalFox, 0, 0, 'B', 14, 7), 0u);
  ASSERT_EQ(AnimalSpriteColour(AnimalFox, 0, 0, 'b', 14, 7), 0xC8601Eu);
  EXPECT_EQ(at(14, 7), 0xB37761u);
}

TEST_F(ToolPreview, AnimalPreviewHidesOverTheToolbarTheSpeedBarAndAnOpenMenu) {
  look(kZoomOne, 0, 0);
  const SDL_Rect pause = SpeedButtonRect(0);
  const int animals = ToolIndexByName("Tiere");
  const SDL_Point column{30, ToolRowTop(animals) + 10}, speedBar{pause.x + pause.w / 2, pause.y + pause.h / 2};
  ASSERT_LT(column.y + 20, kAreaH);
  ASSERT_LT(speedBar.x + 20, kAreaW);
  struct Case {
    const char* name;
    SDL_Point mouse;
    int placing, openRow;
    bool shows;
  };
  const Case cases[] = {
      {"placing in the world", {80, 60}, AnimalFox, -1, true},
      {"no group chosen", {80, 60}, -1, -1, false},
      {"toolbar column", column, AnimalFox, -1, false},
      {"speed bar", speedBar, AnimalFox, -1, false},
      {"menu open", {80, 60}, AnimalFox, animals, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->toolbar.openToolRow = -1;
    motion(c.mouse.x, c.mouse.y);
    engine_->toolbar.placingAnimalGroup = c.placing;
    engine_->toolbar.openToolRow = c.openRow;
    const int changed = Changed(drawn([&] { engine_->drawAnimalPreview(); }));
    if (c.shows) EXPECT_GT(changed, 100);
    else EXPECT_EQ(changed, 0);
  }
  // With the toolbar hidden its column is world like any other place.
  engine_->toolbar.showToolbar = false;
  engine_->toolbar.openToolRow = -1;
  motion(30, ToolRowTop(animals) + 10);
  engine_->toolbar.placingAnimalGroup = AnimalFox;
  EXPECT_GT(Changed(drawn([&] { engine_->drawAnimalPreview(); })), 100);
}

}  // namespace
