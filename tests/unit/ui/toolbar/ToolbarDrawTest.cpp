// Pixels of the speed bar, toolbar, menus, Info highlight, grids and minimap on the dummy renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/EngineFixture.h"
#include "world/core/CA.h"
#include "ui/hud/Overlays.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

namespace {
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

class ToolbarDrawing : public tn::test::RunningEngine {
 protected:
  void SetUp() override {
    RunningEngine::SetUp();
    SDL_SetRenderTarget(g_renderer, nullptr);
    clear();
  }
  static void clear() {
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
  }
  Rgb pixel(int x, int y) const {
    uint32_t value = 0;
    const SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(g_renderer, &at, SDL_PIXELFORMAT_RGBA8888, &value, 4);
    return {int(value >> 24), int((value >> 16) & 255), int((value >> 8) & 255)};
  }
};

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0};

TEST_F(ToolbarDrawing, PausedSpeedBarShowsPlayLitAndFactorOneLightsNormal) {
  engine_->runState.paused = true;
  engine_->toolbar.drawSpeedBar(*g_ca, engine_->runState.paused);
  EXPECT_EQ(pixel(356, 10), kWhite);  // lit outline of the pause button
  EXPECT_EQ(pixel(484 + 29, 31), kWhite);  // and of "Normal (x1)" at factor 1
  EXPECT_EQ(pixel(382, 10), kBlack);  // "Langsamer" is not lit: no outline
  // The play triangle: its first column reaches 5 pixels above and below the centre (368, 21).
  EXPECT_EQ(pixel(365, 16), kWhite);
  EXPECT_EQ(pixel(365, 26), kWhite);
  EXPECT_EQ(pixel(365, 15), kBlack);
  engine_->runState.paused = false;
  clear();
  engine_->toolbar.drawSpeedBar(*g_ca, engine_->runState.paused);
  EXPECT_EQ(pixel(356, 10), kBlack);
  const Rgb bar = pixel(364, 16);  // the left pause bar, not lit: alpha 208
  EXPECT_EQ(bar, (Rgb{208, 208, 208}));
}

TEST_F(ToolbarDrawing, HoveredSpeedButtonShowsItsCaption) {
  engine_->toolbar.hoveredSpeedButton = 0;
  engine_->runState.paused = true;
  engine_->toolbar.drawSpeedBar(*g_ca, engine_->runState.paused);
  EXPECT_EQ(engine_->toolbar.captionLabel->text(), " Weiter");
  EXPECT_EQ(engine_->toolbar.captionLabel->x(), 356);
  EXPECT_EQ(engine_->toolbar.captionLabel->y(), 36);
}

TEST_F(ToolbarDrawing, InfoArrowAndTheSelectedEntryOutline) {
  engine_->toolbar.currentTool = TileSpring;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  const SDL_Rect info = engine_->toolbar.toolRect(0);
  EXPECT_EQ(pixel(info.x + 7, info.y + 2), (Rgb{16, 16, 16}));  // "X" of the first arrow line
  EXPECT_EQ(pixel(info.x + 9, info.y + 6), kWhite);             // "#" of line 2, column 1
  const SDL_Rect spring = engine_->toolbar.toolRect(ToolIndexByName("Quelle"));
  EXPECT_EQ(pixel(spring.x, spring.y), kWhite);
  EXPECT_EQ(pixel(spring.x + 35, spring.y + 35), kWhite);
  const SDL_Rect pump = engine_->toolbar.toolRect(ToolIndexByName("Pumpe"));
  EXPECT_NE(pixel(pump.x, pump.y), kWhite);
}

TEST_F(ToolbarDrawing, RowsWithChoicesCarryTheCornerMarker) {
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  const SDL_Rect ground = engine_->toolbar.toolRect(ToolIndexByName("Boden"));
  EXPECT_EQ(pixel(ground.x + 34, ground.y + 34), (Rgb{224, 224, 224}));
  EXPECT_EQ(pixel(ground.x + 34, ground.y + 30), (Rgb{224, 224, 224}));
  EXPECT_EQ(pixel(ground.x + 30, ground.y + 34), kBlack);  // the marker is a triangle
  const SDL_Rect sun = engine_->toolbar.toolRect(ToolIndexByName("Sonne"));
  EXPECT_NE(pixel(sun.x + 34, sun.y + 34), (Rgb{224, 224, 224}));
}

TEST_F(ToolbarDrawing, HoverCaptionNamesTheChosenGroundKind) {
  const int ground = ToolIndexByName("Boden");
  engine_->toolbar.click(ground);
  engine_->toolbar.menuClick(1, -1);  // "Eis"
  engine_->toolbar.hoveredTool = ground;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.captionLabel->text(), " Boden: Eis");
  EXPECT_EQ(engine_->toolbar.captionLabel->x(), 58);
  EXPECT_EQ(engine_->toolbar.captionLabel->y(), ToolRowTop(ground) + 7);
}

TEST_F(ToolbarDrawing, HoverCaptionNamesTheChosenVariantButNotZufaellig) {
  const int flowers = ToolIndexByName("Blumen");
  engine_->toolbar.hoveredTool = flowers;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.captionLabel->text(), " Blumen");
  engine_->toolbar.subChoice[size_t(flowers)] = 2;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.captionLabel->text(), " Blumen: L\xf6wenzahn");
  const int animals = ToolIndexByName("Tiere");
  engine_->toolbar.hoveredTool = animals;
  engine_->toolbar.lastAnimalGroup = 3;
  engine_->toolbar.speciesChoice[3] = 2;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.captionLabel->text(), " Tiere: Hase, Wildkaninchen");
}

TEST_F(ToolbarDrawing, MenusUseOneLabelPerEntryMarkingTheChoice) {
  const int flowers = ToolIndexByName("Blumen");
  engine_->toolbar.click(flowers);
  engine_->toolbar.subChoice[size_t(flowers)] = 1;
  engine_->toolbar.hoveredSubChoice = 3;
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  ASSERT_TRUE(engine_->toolbar.subChoiceLabels[6]);
  EXPECT_FALSE(engine_->toolbar.subChoiceLabels[7]);
  EXPECT_EQ(engine_->toolbar.subChoiceLabels[1]->text(), "> Mohn");
  EXPECT_EQ(engine_->toolbar.subChoiceLabels[0]->text(), "  Zuf\xC3\xA4llig");
  engine_->toolbar.closeMenus();
  engine_->toolbar.click(ToolIndexByName("Tiere"));
  engine_->toolbar.draw(*g_world, g_mapScene, engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.subChoiceLabels[0]->text(), "> Vogel  \xC2\xBB");
  EXPECT_EQ(engine_->toolbar.subChoiceLabels[4]->text(), "  Reh");
  EXPECT_EQ(engine_->toolbar.speciesLabels[0]->text(), "> Zuf\xC3\xA4llig");
}

TEST_F(ToolbarDrawing, InfoHighlightFramesTheTileAndTheCell) {
  g_mapScene.viewX = 0;
  g_mapScene.viewY = 0;
  engine_->drawInfoHighlight();  // no cell: nothing
  EXPECT_EQ(pixel(16, 16), kBlack);
  engine_->pointer.infoCell = {10, 10};
  engine_->drawInfoHighlight();
  EXPECT_EQ(pixel(16, 16), (Rgb{192, 168, 36}));  // (255, 224, 48) at alpha 192 over black
  EXPECT_EQ(pixel(19, 19), kWhite);
  EXPECT_EQ(pixel(22, 22), kWhite);
  EXPECT_EQ(pixel(20, 20), kBlack);
}

TEST_F(ToolbarDrawing, GridsAndTheMapMaskDrawWhiteLines) {
  g_mapScene.viewX = 16;
  g_mapScene.viewY = 0;
  g_world->putTile(3, 2, TileStone, 0);
  DrawTileGrid({g_drawWidth, g_drawHeight});
  EXPECT_EQ(pixel(0, 5), kWhite);  // world x 16
  EXPECT_EQ(pixel(16, 5), kWhite);
  EXPECT_EQ(pixel(8, 5), kBlack);
  clear();
  DrawMapMask(*g_world, g_currentLayer, {g_drawWidth, g_drawHeight});
  EXPECT_EQ(pixel(32, 32), kWhite);  // top-left corner of tile (3, 2) less the origin
  EXPECT_EQ(pixel(40, 40), kWhite);
  EXPECT_EQ(pixel(34, 40), kBlack);
}

TEST_F(ToolbarDrawing, MinimapDrawsItsOutlineAndTheView) {
  engine_->hud.drawMinimap(*g_ca, *g_world, g_windowWidth, {g_mapScene.viewX, g_mapScene.viewY}, {g_drawWidth, g_drawHeight});
  const SDL_Rect area = engine_->view.minimapRect();
  EXPECT_EQ(pixel(area.x + 100, area.y), (Rgb{140, 140, 140}));  // outline at alpha 140 over black
  EXPECT_EQ(pixel(area.x, area.y), kWhite);                      // the view starts at the corner
  EXPECT_EQ(pixel(area.x + 100, area.y + 40), (Rgb{0, 0, 0}));   // empty world: translucent black
}
}  // namespace
