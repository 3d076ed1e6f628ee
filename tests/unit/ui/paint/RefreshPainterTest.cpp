// One refresh pass on a small world: water, solid overlay, ice, snow, dry dirt, stream trails, drops, views.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "StateAccess.h"
#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "ui/paint/RefreshColours.h"
#include "ui/paint/RefreshPainter.h"
#include "util/Canvas.h"
#include "world/map/TileKind.h"
#include "OwnedCanvas.h"

using tn::test::CoreOf;

namespace {
// Runs whole refresh passes over a small map and simulation and reads the canvas back pixel by
// pixel. The tests never step the simulation: they write water, ice, drops, snow piles and dirt
// straight into the state the painter reads, call paint, then compare. A cell is 2 x 2 pixels and
// a tile 8 x 8 cells, so cell (x, y) starts at pixel (2x, 2y) when the view starts at the origin.
// One painter and one canvas last through a test, so what a pass leaves behind is seen by the
// next.
constexpr int kTilesWide = 8, kTilesHigh = 6;  // 64 x 48 cells, 128 x 96 pixels

class RefreshPass : public ::testing::Test {
 protected:
  // A kind's mask has one bit for each of a tile's 64 cells: ~0ull makes stone solid throughout
  // and 0 leaves the other kinds open. The map gets its size before allocate is handed it.
  RefreshPass() : map_(std::make_unique<Map>()), ca_(std::make_unique<Simulation>()) {
    map_->resize(kTilesWide, kTilesHigh);
    std::vector<uint64_t> masks(TileKindCount, 0);
    masks[TileStone] = ~0ull;
    map_->setKindMasks(masks);
    map_->clear();
    ca_->allocate(*map_);
  }

  // Water is kept in two places, the map's flag and the core's mass, and both are set here. The
  // core's array is indexed row first.
  void wet(int x, int y, float mass) {
    map_->wetFlags[map_->cellIndex(x, y)] = 1;
    CoreOf(ca_->core).cellMass[y][x] = mass;
  }
  // Replaces the whole published list under the lock that guards it, so an empty list takes the
  // drops away.
  void setDrops(std::vector<FallingDropView> drops) {
    std::lock_guard lock(tn::test::WeatherOf(ca_->weather).dropMutex);
    tn::test::WeatherOf(ca_->weather).publishedDrops = std::move(drops);
  }
  void paint(RenderView view = {0, 0, 128, 96}, bool overlay = false) {
    painter_.paint(*ca_, *map_, *buffer_, view, overlay);
  }
  // The row length is the width the last paint wrote into the canvas, not the 256 it was created
  // with.
  uint32_t pixel(int x, int y) const { return buffer_->pixels[size_t(y) * buffer_->width + size_t(x)]; }
  // The four pixels of a cell painted from the origin (0, 0).
  void expectCell(int x, int y, uint32_t colour) const {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel(2 * x + (i & 1), 2 * y + (i >> 1)), colour) << x << "," << y << " #" << i;
  }

  std::unique_ptr<Map> map_;
  std::unique_ptr<Simulation> ca_;
  tn::test::CanvasPtr buffer_{CanvasCreate(256, 192)};
  RefreshPainter painter_;
};

TEST_F(RefreshPass, WaterTakesItsDepthColourAndDryCellsStayEmpty) {
  wet(5, 5, 2.0f);
  wet(6, 5, 3.5f);
  paint();
  EXPECT_EQ(buffer_->width, 128u);
  EXPECT_EQ(buffer_->height, 96u);
  expectCell(5, 5, PackRgba(0, 50, 205, 255));
  expectCell(6, 5, PackRgba(255, 50, 205, 255));
  expectCell(7, 5, 0u);
}

TEST_F(RefreshPass, SolidCellsShowRedOnlyWithTheLayerOverlay) {
  map_->setTile(3, 3, TileStone, 0);
  paint({0, 0, 128, 96}, true);
  expectCell(24, 24, PackRgba(255, 0, 0, 144));
  // Painting again without the overlay must also remove the red of the pass before.
  paint({0, 0, 128, 96}, false);
  expectCell(24, 24, 0u);
}

TEST_F(RefreshPass, IceUnderMoreIceIsLessOpaque) {
  for (int y = 10; y <= 13; ++y) map_->cellKind[map_->cellIndex(40, y)] = 2;
  paint();
  // Pixel row 26 is the upper row of cell 13, with ice in cells 10, 11 and 12 above it.
  EXPECT_EQ(AlphaOf(pixel(80, 26)), 218u);  // three ice cells above
  EXPECT_EQ(pixel(80, 20), PackRgba(238, 246, 252, 248));  // top row of the cell open above
}

TEST_F(RefreshPass, SnowPilesMarkTheirCellsWithTheTopLighter) {
  // A pile grows upwards from its row: 2.6 fills rows 30, 29 and 28, with mark 2 on the topmost,
  // while 0.2 fills none.
  std::vector<SnowPileView> piles{{20, 30, 2.6f}, {22, 30, 0.2f}};
  tn::test::SnowViewOf(ca_->snowIce).publish(piles);
  paint();
  expectCell(20, 30, SnowColour(20, 30, 1));
  expectCell(20, 29, SnowColour(20, 29, 1));
  expectCell(20, 28, SnowColour(20, 28, 2));
  expectCell(20, 27, 0u);
  expectCell(22, 30, 0u);
}

// The dry cell holds no water and shows the dirt's own colour; the muddy one is wetted below, so
// its dirt only tints the water.
TEST_F(RefreshPass, DryDirtShowsAndWetDirtTintsTheWater) {
  const DirtOverlayCell dry{12, 40, 0, 200, 0, 1, 0};
  const DirtOverlayCell muddy{13, 40, 255, 0, 0, 0, 0};
  std::vector<DirtOverlayCell> dirt{dry, muddy};
  CoreOf(ca_->core).overlayStore.published.publish(dirt);
  wet(13, 40, 2.0f);
  paint();
  expectCell(12, 40, DryDirtColour(PackDirtMark(dry)));
  expectCell(13, 40, ApplyMudTint(PackRgba(0, 50, 205, 255), 255u << 8));
}

TEST_F(RefreshPass, AStreamTrailShowsForTwoPassesThenClears) {
  FallingDropView stream;
  stream.x = 30.5f;
  stream.y = 20.5f;
  stream.vy = 0.5f;
  stream.stream = 1;
  stream.startRow = 20.5f;  // just left the water: only its own cell
  setDrops({stream});
  paint();
  expectCell(30, 20, PackRgba(26, 120, 240, 255));
  expectCell(30, 19, 0u);
  // With the drop gone, the next pass still shows the trail and the one after clears it, so the
  // painter itself must remember trails between passes.
  setDrops({});
  paint();
  expectCell(30, 20, PackRgba(26, 120, 240, 255));
  paint();
  expectCell(30, 20, 0u);
}

TEST_F(RefreshPass, DropsFillOnlyEmptyPixels) {
  wet(10, 10, 2.0f);
  FallingDropView splash;
  splash.x = 10.2f;
  splash.y = 10.2f;
  splash.splash = 1;
  FallingDropView rain;
  rain.x = 20.0f;
  rain.y = 20.0f;
  rain.vy = 0.25f;  // a streak of length 1: two points, half a cell apart
  FallingDropView still = rain;
  still.x = 25.0f;
  still.vy = 0.0f;  // no slope: nothing
  setDrops({splash, rain, still});
  paint();
  expectCell(10, 10, PackRgba(0, 50, 205, 255));
  // The streak's two points are half a cell, so one pixel, apart: row 40 gets the stronger alpha
  // 170, row 39 gets 115, and row 38 is already past its end.
  EXPECT_EQ(pixel(40, 40), PackRgba(192, 214, 255, 170));
  EXPECT_EQ(pixel(40, 39), PackRgba(192, 214, 255, 115));
  EXPECT_EQ(pixel(40, 38), 0u);
  EXPECT_EQ(pixel(50, 40), 0u);
}

TEST_F(RefreshPass, TheViewOriginPlacesTheFirstCellAtTheCorner) {
  wet(10, 5, 2.0f);
  paint({20, 10, 64, 48});
  EXPECT_EQ(buffer_->width, 64u);
  EXPECT_EQ(pixel(0, 0), PackRgba(0, 50, 205, 255));
  EXPECT_EQ(painter_.x0(), 10);
  EXPECT_EQ(painter_.y0(), 5);
  // The view is in pixels and the bounds in cells, with the end excluded: (20 + 64) / 2 = 42 and
  // (10 + 48) / 2 = 29.
  EXPECT_EQ(painter_.x1(), 42);
  EXPECT_EQ(painter_.y1(), 29);
}

TEST_F(RefreshPass, EveryCellOfAViewOffTheTileGridIsPaintedInItsPlace) {
  // The pass walks the cells in strips of a tile's width: a view that starts and ends inside tiles
  // still gets each of its cells once, at its own four pixels.
  auto massAt = [](int x, int y) { return (x * 7 + y * 3) % 4 == 0 ? 0.5f + float((x + y) % 5) : 0.0f; };
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (massAt(x, y) > 0) wet(x, y, massAt(x, y));
  // Neither 11 nor 5 is a multiple of 8, so the first strip is a partial one, columns 11 to 15.
  // The masses run from 0.5 to 4.5 and so cross the whole colour ramp.
  constexpr int kX0 = 11, kY0 = 5, kCellsWide = 45, kCellsHigh = 30;
  paint({2 * kX0, 2 * kY0, 2 * kCellsWide, 2 * kCellsHigh});
  for (int y = 0; y < kCellsHigh; ++y) {
    for (int x = 0; x < kCellsWide; ++x) {
      const float mass = massAt(kX0 + x, kY0 + y);
      const uint32_t expected = mass > 0 ? WaterFillColour(mass, 2.0) : 0u;
      for (int i = 0; i < 4; ++i) ASSERT_EQ(pixel(2 * x + (i & 1), 2 * y + (i >> 1)), expected) << x << "," << y;
    }
  }
}

TEST_F(RefreshPass, ANewSizeRewritesTheHeaderAndClearsTheBuffer) {
  std::fill_n(buffer_->pixels, 256 * 192, 0xDEADBEEFu);
  // A width that differs from the view's makes the pass meet a changed size, and the old values
  // fill the buffer's full capacity beforehand.
  buffer_->width = 7;
  paint({0, 0, 100, 20});
  EXPECT_EQ(buffer_->width, 100u);
  EXPECT_EQ(buffer_->height, 20u);
  // Everything painted or cleared: no old value is left in the frame.
  for (int i = 0; i < 100 * 20; ++i) ASSERT_NE(buffer_->pixels[i], 0xDEADBEEFu) << i;
}
}  // namespace
