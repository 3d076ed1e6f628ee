// Overlay intensities of single cells.
#include <gtest/gtest.h>

#include "DirtTestWorld.h"
#include "world/dirt/DirtOverlay.h"

using namespace tn;

// Checks how dirt becomes overlay bytes and when a new overlay list is published. An intensity is
// clamped to 0..1 and rounded to a byte, so 0.5 gives 127.5 and then 128. A cell is built from its
// dirt and water and may be left out. Building the overlay raises a version only when there is
// news, and a reader fetches by handing in the version it last saw.
TEST(DirtOverlay, Bytes) {
  EXPECT_EQ(DirtOverlayByte(-0.5f), 0);
  EXPECT_EQ(DirtOverlayByte(0.5f), 128);
  EXPECT_EQ(DirtOverlayByte(1.0f), 255);
  EXPECT_EQ(DirtOverlayByte(7.0f), 255);
  EXPECT_EQ(DirtOverlayByte(1.0f / 255.0f), 1);
}

TEST(DirtOverlay, CellsAsTheRendererSeesThem) {
  struct Case {
    const char* what;
    float m, o, a, d, w;
    bool shown;
    uint8_t mud, organic, deposit, dry, algae;
  };
  // Water changes the picture: 0.25 mud gives 128 in a dry cell but 255 under full water.
  // Nutrient, algae without water and tiny amounts do not make a cell visible.
  const Case cases[] = {
      {"dry cell with 0.25 mud", 0.25f, 0, 0, 0, 0, true, 128, 0, 0, 1, 0},
      {"same mud under full water", 0.25f, 0, 0, 0, 1, true, 255, 0, 0, 0, 0},
      {"nutrient only", 0, 0, 0, 0, 1, false, 0, 0, 0, 0, 0},
      {"algae 0.005 in water 1", 0, 0, 0.005f, 0, 1, true, 0, 0, 0, 0, 255},
      {"algae alone in a dry cell", 0, 0, 0.5f, 0, 0, false, 0, 0, 0, 1, 0},
      {"deposit 0.25", 0, 0, 0, 0.25f, 1, true, 0, 0, 128, 0, 0},
      {"organic below the limit", 0, 0.0004f, 0, 0, 1, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DirtOverlayCell cell;
    EXPECT_EQ(MakeDirtOverlayCell(3, 4, c.m, c.o, c.a, c.d, c.w, cell), c.shown) << c.what;
    // A hidden cell is not drawn, so its expected bytes in the table are not compared.
    if (!c.shown) continue;
    EXPECT_EQ(cell.column, 3);
    EXPECT_EQ(cell.row, 4);
    EXPECT_EQ(cell.mud, c.mud) << c.what;
    EXPECT_EQ(cell.organic, c.organic) << c.what;
    EXPECT_EQ(cell.deposit, c.deposit) << c.what;
    EXPECT_EQ(cell.dry, c.dry) << c.what;
    EXPECT_EQ(cell.algae, c.algae) << c.what;
  }
}

TEST(DirtOverlayPublication, PublishesOnChangeAndOneEmptyListAfterTheLastDirt) {
  tn::test::DirtTestWorld world(4, 4);
  Simulation& w = world.w();
  std::vector<DirtOverlayCell> list;
  int version = 0;
  // The first fetch only brings the reader up to date, so that later fetches show what each build
  // published.
  ASSERT_TRUE(w.fetchDirtOverlay(list, version));
  const int start = version;
  CoreOf(w.core).overlayStore.build(w.core, w.core.tickScheduler());
  EXPECT_FALSE(w.fetchDirtOverlay(list, version)) << "no dirt, nothing published";

  world.setMass(3, 4, 1.0f);
  w.core.addDirtFromSource(3, 4, DirtMud, 0.25, DirtFromConsole);
  w.core.addDirtFromSource(9, 9, DirtNutrient, 1.0, DirtFromConsole);  // nutrient is not shown
  world.stone(2, 2);
  w.core.addDirtFromSource(20, 20, DirtMud, 1.0, DirtFromConsole);  // solid: refused anyway
  CoreOf(w.core).overlayStore.build(w.core, w.core.tickScheduler());
  ASSERT_TRUE(w.fetchDirtOverlay(list, version));
  // One build raises the version once, however many cells changed.
  EXPECT_EQ(version, start + 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].column, 3);
  EXPECT_EQ(list[0].row, 4);
  EXPECT_EQ(list[0].mud, 255);
  EXPECT_EQ(list[0].dry, 0);

  // After the last dirt is gone, one empty list must go out or the reader would keep its old
  // picture. The next build has nothing new to tell.
  w.clearDirt();
  CoreOf(w.core).overlayStore.build(w.core, w.core.tickScheduler());
  ASSERT_TRUE(w.fetchDirtOverlay(list, version));
  EXPECT_TRUE(list.empty());
  CoreOf(w.core).overlayStore.build(w.core, w.core.tickScheduler());
  EXPECT_FALSE(w.fetchDirtOverlay(list, version));
}
