// The animal pictures behind the toolbar's animal icon and the placing preview: which picture a group
// and species show, and the icon's pixels on the dummy renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/EngineFixture.h"
#include "ui/paint/MapScene.h"
#include "world/core/CA.h"
#include "animals/Animal.h"
#include "animals/AnimalSprites.h"
#include "ui/paint/AnimalSpriteSource.h"
#include "ui/toolbar/ToolbarTable.h"

namespace {

class AnimalIcon : public tn::test::RunningEngine {
 protected:
  uint32_t pixel(int x, int y) const {
    uint32_t value = 0;
    const SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(g_renderer, &at, SDL_PIXELFORMAT_RGBA8888, &value, 4);
    return value >> 8;
  }
};

}  // namespace

TEST_F(AnimalIcon, TheEngineInstallsTheFirstPictureOfEachGroup) {
  ASSERT_NE(g_animalSprites.frame, nullptr);
  ASSERT_NE(g_animalSprites.colour, nullptr);
  struct Case {
    int group, species, kind, variant;
  };
  // Species 0 is "Zufällig"; fish show their species' picture, hares the rabbit's for "Wildkaninchen".
  for (const Case& c : {Case{AnimalBird, 3, AnimalBird, 0}, Case{AnimalFish, 0, AnimalFish, 0}, Case{AnimalFish, 2, AnimalFish, 1},
                        Case{AnimalFish, 5, AnimalFish, 4}, Case{AnimalHare, 1, AnimalHare, 0}, Case{AnimalHare, 2, AnimalHare, 1},
                        Case{AnimalDeer, 0, AnimalDeer, 0}, Case{AnimalFox, 0, AnimalFox, 0}}) {
    const LetterSprite* sprite = g_animalSprites.frame(c.group, c.species);
    ASSERT_NE(sprite, nullptr);
    const AnimalFrame& frame = AnimalSpriteFrame(c.kind, c.variant, 0);
    EXPECT_EQ(sprite->width, frame.width) << c.group << " " << c.species;
    EXPECT_EQ(sprite->height, frame.height) << c.group << " " << c.species;
    EXPECT_EQ(sprite->rows, frame.rows) << c.group << " " << c.species;
  }
  EXPECT_EQ(g_animalSprites.frame(-1, 0), nullptr);
  EXPECT_EQ(g_animalSprites.frame(AnimalKindCount, 0), nullptr);
  EXPECT_EQ(AnimalLetterColour(AnimalBird, 0, 0, 'B', 0, 0), 0x494747u);
}

TEST_F(AnimalIcon, TheFoxIconIsDrawnAtScaleOneInTheMalesColours) {
  SDL_SetRenderTarget(g_renderer, nullptr);
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  engine_->toolbar.lastAnimalGroup = AnimalFox;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  const SDL_Rect r = engine_->toolbar.toolRect(ToolIndexByName("Tiere"));
  const AnimalFrame& fox = AnimalSpriteFrame(AnimalFox, 0, 0);
  // 32 x 19 fits 34 pixels at scale 1: centred 2 pixels right and 8 down from the entry's corner.
  const int left = r.x + 2, top = r.y + 8;
  int checked = 0;
  for (int j = 0; j < fox.height; ++j)
    for (int i = 0; i < fox.width; ++i) {
      if (fox.rows[j][i] != 'b' && fox.rows[j][i] != 'n') continue;
      EXPECT_EQ(pixel(left + i, top + j), AnimalSpriteColour(AnimalFox, 0, 0, fox.rows[j][i], i, j)) << i << "," << j;
      ++checked;
    }
  EXPECT_GT(checked, 50);
}
