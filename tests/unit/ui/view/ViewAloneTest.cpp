// The view on its own: a map, a scene and a window passed in, no engine and no globals.
#include <gtest/gtest.h>

#include "ui/paint/MapScene.h"
#include "ui/view/Minimap.h"
#include "ui/view/View.h"
#include "world/map/Map.h"

namespace {

class ViewAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.resize(100, 40);  // 1600 x 640 world pixels
    view_.showMap(&map_);
    view_.fitWindow({400, 300}, {700, 604});
  }

  Map map_;
  MapScene scene_;
  int32_t drawWidth_ = 0, drawHeight_ = 0;
  std::vector<SDL_Point> zooms_;
  View view_{scene_, drawWidth_, drawHeight_, [this](SDL_Point drawn) { zooms_.push_back(drawn); }};
};

TEST_F(ViewAlone, TheDrawnSizeFollowsTheZoomAndIsReported) {
  EXPECT_EQ(drawWidth_, 402);
  EXPECT_EQ(drawHeight_, 302);
  view_.setZoom(0, 0, 0);
  // Half zoom wants 802 x 602 pixels: the buffers cut the width.
  EXPECT_EQ(drawWidth_, 700);
  EXPECT_EQ(drawHeight_, 602);
  ASSERT_FALSE(zooms_.empty());
  EXPECT_EQ(zooms_.back().x, 700);
  EXPECT_EQ(zooms_.back().y, 602);
}

TEST_F(ViewAlone, ScrollingIsClampedToTheMapTheViewShows) {
  view_.scrollTo(1e6, 1e6);
  EXPECT_EQ(view_.viewPosX, 1600 - 400.0);
  EXPECT_EQ(view_.viewPosY, 640 - 300.0);
  EXPECT_EQ(scene_.viewX, 1600 - 402);
  EXPECT_EQ(scene_.viewY, 640 - 302);
  // A map loaded in place with another size takes effect at the next clamp.
  map_.resize(50, 40);
  view_.clampMapOrigin();
  EXPECT_EQ(scene_.viewX, 800 - 402);
}

TEST_F(ViewAlone, WithoutAMapNothingMoves) {
  view_.showMap(nullptr);
  view_.scrollTo(100, 100);
  EXPECT_EQ(scene_.viewX, 0);
  EXPECT_FALSE(view_.minimapPress(MinimapRect(400).x + 5, 15));
}

TEST_F(ViewAlone, ZoomStepsStopAtTheEndsOfTheTable) {
  EXPECT_FALSE(view_.zoomStep(0, {0, 0}));
  view_.setZoom(View::ZoomLevels - 1, 0, 0);
  EXPECT_FALSE(view_.zoomStep(1, {0, 0}));
  EXPECT_TRUE(view_.zoomStep(-1, {0, 0}));
  EXPECT_EQ(view_.zoomIndex, View::ZoomLevels - 2);
  view_.setZoom(0, 0, 0);
  EXPECT_FALSE(view_.zoomStep(-3, {0, 0}));
  EXPECT_EQ(view_.zoomIndex, 0);
}

TEST_F(ViewAlone, TheMiddleDragScrollsOnlyBeyondItsThresholdAndTellsAClickFromADrag) {
  view_.scrollTo(200, 100);
  view_.startMiddleDrag(50, 50);
  view_.middleDragTo(52, 51);  // 3 pixels: still a click
  EXPECT_EQ(view_.viewX(), 200.0);
  EXPECT_TRUE(view_.endMiddleDrag());

  view_.startMiddleDrag(50, 50);
  view_.middleDragTo(54, 50);
  EXPECT_EQ(view_.viewX(), 196.0);
  view_.middleDragTo(51, 50);  // once moving, every pixel counts
  EXPECT_EQ(view_.viewX(), 199.0);
  EXPECT_FALSE(view_.endMiddleDrag());
  EXPECT_FALSE(view_.endMiddleDrag());  // no drag held
}

TEST_F(ViewAlone, AMinimapDragFollowsThePointerClampedOntoTheMinimap) {
  const SDL_Rect minimap = view_.minimapRect();
  EXPECT_FALSE(view_.minimapDragTo(minimap.x, minimap.y));  // no drag held
  ASSERT_TRUE(view_.minimapPress(minimap.x + minimap.w / 2, minimap.y));
  EXPECT_TRUE(view_.minimapDrag);
  EXPECT_TRUE(view_.minimapDragTo(minimap.x + 10 * minimap.w, minimap.y));
  EXPECT_EQ(scene_.viewX, 1600 - 402);
  view_.buttonReleased();
  EXPECT_FALSE(view_.minimapDrag);
  EXPECT_FALSE(view_.minimapDragTo(minimap.x, minimap.y));
}

}  // namespace
