// Texts of the clock line, the Info panel and the monitor.
#include <gtest/gtest.h>

#include <string>

#include "world/map/Map.h"
#include "TileShapes.h"
#include "ui/hud/Monitor.h"
#include "ui/hud/StatusLine.h"
#include "world/map/TileKind.h"
#include "world/core/TimeUnits.h"

namespace {

TEST(ClockLine, ShowsDayTimeSeasonYearAndTemperatureInLatin1) {
  // Day 3, 07:05, a year fraction in spring.
  const double total = 2 * DayUnits + (7 * 60 + 5) / 1440.0 * DayUnits;
  // Days count from 1, so two whole days elapsed read as day 3.
  const ClockReading clock = ReadClock(total, 0.1, 1);
  EXPECT_EQ(clock.day, 3);
  EXPECT_EQ(clock.hour, 7);
  EXPECT_EQ(clock.minute, 5);
  EXPECT_EQ(clock.season, 0);
  // The temperature is taken from the reading itself, as this test is about the layout. The
  // literal is split before "C" because C is a hex digit and would be swallowed by the \xb0
  // escape.
  EXPECT_EQ(ClockText(clock), " Tag 3  07:05  Fr\xfchling, Jahr 1, " + std::to_string(clock.temperature) + "\xb0" "C");
}

TEST(ClockLine, SeasonsAndTemperatureFollowTheYear) {
  const struct {
    double yearFraction;
    int season;
  } cases[] = {{0.0, 0}, {0.26, 1}, {0.5, 2}, {0.99, 3}, {1.3, 1}, {-0.2, 3}};
  // Each season is a quarter of the year, and only the fraction's place within the year counts:
  // 1.3 wraps to 0.3, season 1, and -0.2 wraps upwards to 0.8, season 3.
  for (const auto& c : cases) EXPECT_EQ(ReadClock(0, c.yearFraction, 0).season, c.season) << c.yearFraction;
  // Midsummer at 15:00 is the warmest moment: 7 + 13 + 4.
  EXPECT_EQ(ReadClock(0.625 * DayUnits, 0.375, 0).temperature, 24);
  // Midwinter at 03:00 the coldest: 7 - 13 - 4.
  EXPECT_EQ(ReadClock(0.125 * DayUnits, 0.875, 0).temperature, -10);
}

TEST(ClockLine, KeyChangesWithEachShownFigureOnly) {
  const ClockReading base = ReadClock(DayUnits * 0.5, 0.3, 2);
  EXPECT_EQ(ClockKey(base), ClockKey(ReadClock(DayUnits * 0.5 + 10, 0.3, 2)));  // same minute
  // Each entry alters one field directly, so the reading need not stay consistent. Setting the
  // season to 3 is a real change only because the base, at 0.3 of the year, is in season 1.
  void (*const changes[])(ClockReading&) = {
      [](ClockReading& c) { c.minute += 1; }, [](ClockReading& c) { c.hour += 1; },
      [](ClockReading& c) { c.day += 1; },    [](ClockReading& c) { c.season = 3; },
      [](ClockReading& c) { c.year += 1; },   [](ClockReading& c) { c.temperature -= 1; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // A fresh copy each time keeps the changes from adding up, so a field left out of the key
    // can't hide behind another.
    ClockReading changed = base;
    changes[i](changed);
    EXPECT_NE(ClockKey(changed), ClockKey(base)) << i;
  }
}

class InfoPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.resize(20, 10);
    tn::test::InstallGeneratedTileShapes(map_);
  }
  Map map_;
};

TEST_F(InfoPanel, WithoutACellItInvitesAClick) {
  EXPECT_EQ(InfoPanelText(map_, {-1, -1}, false, ""), " Info: Klick auf eine Stelle (Rechtsklick blendet aus)\n");
}

TEST_F(InfoPanel, ListsPositionsTilesOfEveryLayerAndTheCellText) {
  map_.putTile(2, 3, TileEarth, 0);
  map_.putTile(2, 3, TileSeedFlower, 2);
  map_.putTile(2, 3, TileSun, 3);
  // Cell (17, 29) lies in tile (2, 3) at 8 cells a tile and starts at pixel (34, 58) at 2 pixels a
  // cell. Layer 1 holds nothing and is skipped in the list. Each line of the cell text gains a
  // leading space, and its UTF-8 degree sign passes through unchanged, unlike the clock line's
  // Latin-1.
  const std::string text = InfoPanelText(map_, {17, 29}, true, "Wasser: 0.50\nTemperatur: 12 \xC2\xB0" "C");
  EXPECT_EQ(text,
            " Feld 2:3   Zelle 17:29   Pixel 34:58\n"
            " Tiles: Ebene 0: Erde (25), Ebene 2: Blumen-Saat (5), Ebene 3: Sonne (27)\n"
            " Wasser: 0.50\n"
            " Temperatur: 12 \xC2\xB0" "C\n");
  // Four lines of 17 pixels and 8 more: 76.
  EXPECT_EQ(InfoPanelHeight(text), 17 * 4 + 8);
}

TEST_F(InfoPanel, AnEmptyTileReadsKeineAndAFailedCellTextIsLeftOut) {
  // Cell (0, 0) is a real cell, unlike the negative one that brings up the invitation.
  EXPECT_EQ(InfoPanelText(map_, {0, 0}, false, "ignored"), " Feld 0:0   Zelle 0:0   Pixel 0:0\n Tiles: keine\n");
}

TEST(MonitorWindow, ShowsPositionsLayersAndViewExtents) {
  Map map;
  map.resize(512, 150);
  map.putTile(3, 2, TileStone, 1);
  // The second pair, (60, 40), is what block and cell come from: divided by 16 it gives block (3,
  // 2), by 2 cell (30, 20). The first pair is only printed as the pixel position.
  MonitorView view{{100, 50}, {60, 40}, {8, 4}, {1026, 770}, {1024, 768}};
  const std::string text = MonitorText(map, view);
  // Cut before the cell layers, so that their values play no part in this comparison.
  EXPECT_EQ(text.substr(0, text.find("  C-Layer")),
            "                  Monitor (F3)\n\n"
            "  Pixel:  \tX: 0100 \tY: 0050\n"
            "  Block:  \tX: 0003 \tY: 0002\n"
            "  Cell:   \tX: 0030 \tY: 0020\n"
            "  B-Layer \t0: 0x0000 \t1: 0x0017 \n"
            "          \t2: 0x0000 \t3: 0x0000\n");
  // The far edge is inclusive: 8 + 1026 - 1 = 1033 and 4 + 770 - 1 = 773.
  EXPECT_NE(text.find("  Pixel-Offset: \tX1: 8 \tY1: 4\n                \tX2: 1033 \tY2: 773\n"), std::string::npos);
  EXPECT_NE(text.find("  Max. Pixel:   \tX3: 8199 \tY3: 2399\n"), std::string::npos);
  EXPECT_NE(text.find("  Block-Offset: \tX1: 0 \tY1: 0\n                \tX2: 63 \tY2: 47\n"), std::string::npos);
  EXPECT_NE(text.find("  Max. Cell:    \tX3: 4099 \tY3: 1199\n"), std::string::npos);
  EXPECT_NE(text.find("  Max. Screen:  \tW: 1024 \tH: 768\n  Status: \tabc\t0\n"), std::string::npos);
}

TEST(MonitorWindow, BeyondTheRightEdgeTheBlockIsZeroAndMarked) {
  Map map;
  map.resize(512, 150);
  // Earth in column 0 shows which tile is read once the block is reset: x = 8200 would be column
  // 512, one past the last, while row 2 is kept.
  map.putTile(0, 2, TileEarth, 0);
  const std::string text = MonitorText(map, {{10, 10}, {8200, 40}, {0, 0}, {100, 100}, {100, 100}});
  EXPECT_NE(text.find("  Block:  \tX: 0000 \tY: 0002\n"), std::string::npos);
  EXPECT_NE(text.find("  B-Layer \t0: 0x0019 \t1: 0x0000 (!)\n"), std::string::npos);
  EXPECT_NE(text.find("  C-Layer \t0: 0x00 \t1: 0x00\n"), std::string::npos);  // no cell there
}
}  // namespace
