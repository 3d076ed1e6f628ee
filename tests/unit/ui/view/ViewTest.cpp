// The view component in the running engine: drawn size by zoom, scrolling limits, sub-pixel view, wheel, drag, eyedropper, minimap.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/EngineFixture.h"
#include "ui/paint/RenderSnapshot.h"
#include "util/Canvas.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

namespace {
using View = tn::test::RunningEngine;

// The drawn area is the 1024 x 768 window divided by the zoom factor, plus 2 pixels each way.
// Level 0 (a factor of one half) gives 2048 + 2 = 2050, and level 12 (a factor of 4) gives 256 + 2
// = 258. The buffers, at 2052 x 1540, hold the largest of these.
TEST_F(View, TheDrawnAreaFollowsTheZoomWithinTheBuffers) {
  EXPECT_EQ(g_bufferWidth, 2052);
  EXPECT_EQ(g_bufferHeight, 1540);
  EXPECT_EQ(g_drawWidth, 1026);
  EXPECT_EQ(g_drawHeight, 770);
  engine_->view.setZoom(0, 512, 384);
  EXPECT_EQ(g_drawWidth, 2050);
  EXPECT_EQ(g_drawHeight, 1538);
  EXPECT_EQ(g_canvas->width, 2050u);
  // The refresh thread paints for the new size at once.
  EXPECT_EQ(CurrentRenderView().width, 2050);
  engine_->view.setZoom(12, 512, 384);
  EXPECT_EQ(g_drawWidth, 258);
  EXPECT_EQ(g_drawHeight, 194);
}

TEST_F(View, ScrollingStopsAtTheWorldsEdges) {
  engine_->view.scrollTo(-5, -5);
  EXPECT_EQ(engine_->view.viewPosX, 0.0);
  EXPECT_EQ(engine_->view.viewPosY, 0.0);
  engine_->view.scrollTo(1e9, 1e9);
  // Two limits apply. The exact position stops where the window meets the world's edge, at 8192 -
  // 1024 = 7168, while the integer origin stops 2 pixels earlier, at 7166, because the drawn area
  // is 2 pixels wider than the window.
  EXPECT_EQ(engine_->view.viewPosX, 512 * 16 - 1024.0);
  EXPECT_EQ(engine_->view.viewPosY, 150 * 16 - 768.0);
  // The integer origin leaves room for the drawn area.
  EXPECT_EQ(g_mapScene.viewX, 512 * 16 - 1026);
  EXPECT_EQ(g_mapScene.viewY, 150 * 16 - 770);
}

TEST_F(View, TheSubPixelPositionHoldsUntilAnotherMoveOfTheOrigin) {
  engine_->view.scrollTo(100.75, 0);
  EXPECT_EQ(engine_->view.viewX(), 100.75);
  EXPECT_EQ(g_mapScene.viewX, 100);
  // Code that moves the integer origin directly wins over the stored fraction: viewX() then
  // returns 101.0, not 101.75. The fraction counts only while the origin is still the one that
  // scrollTo set.
  g_mapScene.viewX += 1;  // what one frame of the Right arrow does
  EXPECT_EQ(engine_->view.viewX(), 101.0);
  EXPECT_EQ(engine_->view.worldXAt(10), 111);
}

struct ZoomCase {
  double factor;
  int index;
};

class ZoomLookup : public ::testing::TestWithParam<ZoomCase> {};
// Lets GoogleTest name a failing case by its factor. It must stay in the namespace of ZoomCase to
// be found.
void PrintTo(const ZoomCase& c, std::ostream* out) { *out << "factor " << c.factor; }

TEST_P(ZoomLookup, NearestInRatioLowerOnATie) { EXPECT_EQ(ZoomIndexForFactor(GetParam().factor), GetParam().index); }

// Nearness is measured as a ratio: 1.1 is 1.10 times level 4 (100%), but level 5 (119%) is only
// about 1.08 times 1.1, so 5 wins. Factors beyond the table, such as 0.1 and 10, end at its first
// and last level.
INSTANTIATE_TEST_SUITE_P(Table, ZoomLookup,
                         ::testing::Values(ZoomCase{1.1, 5}, ZoomCase{1.09, 4}, ZoomCase{0.55, 1}, ZoomCase{0.1, 0},
                                           ZoomCase{10, 12}, ZoomCase{2.0, 8}));

TEST_F(View, TheWheelZoomsOneLevelAboutTheLastMousePosition) {
  motion(200, 100);
  // The world x under the mouse is the screen x divided by the zoom, plus the view's origin.
  // Zooming must leave this value unchanged.
  const double anchorX = 200 / engine_->view.zoomFactor() + engine_->view.viewX();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The size of the wheel step is ignored and only its sign counts: 5 still moves from level 4 to
  // 5.
  wheel.wheel.y = 5;
  engine_->handleEvent(wheel);
  EXPECT_EQ(engine_->view.zoomIndex, 5);
  EXPECT_NEAR(200 / engine_->view.zoomFactor() + engine_->view.viewX(), anchorX, 1e-9);
  EXPECT_EQ(engine_->labels.message->text(), "Zoom 119%\n");
  wheel.wheel.y = -1;
  engine_->handleEvent(wheel);
  engine_->handleEvent(wheel);
  engine_->handleEvent(wheel);
  EXPECT_EQ(engine_->labels.message->text(), "Zoom 71%\n");
  engine_->view.setZoom(1, 0, 0);
  engine_->handleEvent(wheel);
  EXPECT_EQ(engine_->labels.message->text(), "Zoom 50%\n");
  // With the counter at zero, a further step at the lowest level must not bring up a message
  // again.
  engine_->loop.messageFrames = 0;
  engine_->handleEvent(wheel);
  EXPECT_EQ(engine_->view.zoomIndex, 0);
  EXPECT_EQ(engine_->loop.messageFrames, 0);
}

TEST_F(View, TheMiddleButtonDragsTheViewAndClicksPickATile) {
  engine_->view.scrollTo(400, 300);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 500, 400);
  motion(502, 401);  // within 3 pixels: no scrolling yet
  EXPECT_EQ(engine_->view.viewX(), 400.0);
  // The view moves against the pointer: 50 pixels left and 20 up from the press at (500, 400) take
  // the origin from (400, 300) to (450, 320). The picks below rely on this origin.
  motion(450, 380);
  EXPECT_EQ(engine_->view.viewX(), 450.0);
  EXPECT_EQ(engine_->view.viewY(), 320.0);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 450, 380);
  EXPECT_FALSE(engine_->view.middleDrag);

  struct Pick {
    uint16_t kind;
    int tool;
  } picks[] = {{TileStone, TileStone}, {12, 0}, {0, 0}, {TileSun, TileSun}};
  // The picked tile is the one under the click in world coordinates.
  const int x = 40 * 16 + 3 - 450, y = 30 * 16 + 3 - 320;
  // Each pass starts with another tool and with Info mode on, so a pick has to change both. An
  // empty tile and kind 12 both select tool 0. The click lands 3 pixels inside tile (40, 30).
  for (const Pick& pick : picks) {
    engine_->toolbar.currentTool = 7;
    engine_->toolbar.infoMode = true;
    g_world->putTile(40, 30, pick.kind, 0);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, x, y);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, x, y);
    EXPECT_EQ(engine_->toolbar.currentTool, pick.tool) << pick.kind;
    EXPECT_FALSE(engine_->toolbar.infoMode);
    EXPECT_EQ(engine_->pointer.clickTile.x, 40);
    EXPECT_EQ(engine_->pointer.clickTile.y, 30);
  }
}

TEST_F(View, TheMinimapJumpsAndADragBeyondItStopsAtTheWorldsEdge) {
  const SDL_Rect minimap = engine_->view.minimapRect();
  EXPECT_EQ(minimap.x, 1024 - 250 - 10);
  EXPECT_EQ(minimap.y, 10);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, minimap.x + 125, minimap.y + 36);
  EXPECT_TRUE(engine_->view.minimapDrag);
  // The minimap's 250 pixels stand for the world's 8192, so 125 maps to 4096. Taking off half the
  // drawn width, 513, centres the view at 3583, and clearing the lowest bit makes that the even
  // 3582.
  EXPECT_EQ(g_mapScene.viewX, (125 * 512 * 16 / 250 - 1026 / 2) & ~1);
  EXPECT_EQ(g_mapScene.viewY, (36 * 150 * 16 / 73 - 770 / 2) & ~1);
  // The pointer is now far left of the minimap, but the drag is still held, so the position is
  // limited to the minimap's edge instead of being ignored.
  motion(0, minimap.y + 36);
  EXPECT_EQ(g_mapScene.viewX, 0);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0);
  EXPECT_FALSE(engine_->view.minimapDrag);
  // Outside the minimap, or with the minimap off, a left press is no jump.
  EXPECT_FALSE(engine_->view.minimapJump(minimap.x - 1, minimap.y));
  engine_->view.showMinimap = false;
  EXPECT_FALSE(engine_->view.minimapJump(minimap.x + 1, minimap.y + 1));
}

TEST_F(View, HoveringFindsTheTileUnderTheMouse) {
  engine_->view.scrollTo(160, 32);
  // World x is 160 + 40 = 200, which lies in tile 12 (192 to 207), and world y is 32 + 20 = 52, in
  // tile 3. hoverTilePixel is the tile's corner on the screen, here 192 - 160 = 32.
  motion(40, 20);
  EXPECT_EQ(engine_->pointer.hoverTile.x, 12);
  EXPECT_EQ(engine_->pointer.hoverTile.y, 3);
  EXPECT_EQ(engine_->pointer.hoverTilePixel.x, 12 * 16 - 160);
  EXPECT_EQ(engine_->pointer.mousePos.x, 40);
}
}  // namespace
