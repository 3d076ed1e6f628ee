// Toolbar table, layout rectangles, hit tests and caption lookups, on a toolbar without a window.
#include <gtest/gtest.h>

#include <string>

#include "ui/toolbar/Toolbar.h"
#include "ui/toolbar/ToolbarTable.h"

namespace {
// SDL_Rect is a plain C struct without a comparison of its own. The tests write EXPECT_TRUE(a ==
// b) because EXPECT_EQ compares inside the testing namespace, where lookup by argument type does
// not reach an operator in an unnamed namespace.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Row numbers are positions in this table, and other tests use them directly (3 for "Boden", 12
// for "Blumen", 15 for "Tiere"). Inserting or moving a row shifts them all. Rows with code -1 and
// no caption are the separators.
TEST(ToolbarTable, RowsInOrderWithTheirCaptionsAndCodes) {
  const struct {
    int code;
    const char* caption;
    int choices;
  } expected[ToolbarRowCount] = {
      {-2, "Info (Pfeil)", 0}, {-5, "Karten (Speichern/Laden)", 0}, {-1, nullptr, 0}, {-4, "Boden", 5},
      {-1, nullptr, 0},        {26, "Quelle", 0},                   {29, "Pumpe", 0},  {30, "Schlauch", 0},
      {-1, nullptr, 0},        {2, "Laubbaum", 5},                  {3, "Nadelbaum", 4}, {4, "Busch", 3},
      {5, "Blumen", 7},        {1, "Pilz", 4},                      {-1, nullptr, 0},  {-3, "Tiere", 6},
      {-1, nullptr, 0},        {27, "Sonne", 0},
  };
  const auto& tools = ToolbarTools();
  // Stops the test on a wrong size, since the loop below indexes tools up to ToolbarRowCount.
  ASSERT_EQ(int(tools.size()), ToolbarRowCount);
  for (int row = 0; row < ToolbarRowCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(tools[size_t(row)].code, expected[row].code);
    EXPECT_EQ(tools[size_t(row)].caption == nullptr, expected[row].caption == nullptr);
    if (expected[row].caption) {
      EXPECT_STREQ(tools[size_t(row)].caption, expected[row].caption);
    }
    EXPECT_EQ(tools[size_t(row)].subChoiceCount(), expected[row].choices);
  }
  // The values run parallel to the five captions of "Boden", so a choice's index is also the index
  // of its tile code: choice 2 stands for 25.
  EXPECT_EQ(tools[3].subValues, (std::vector<int>{23, 24, 25, 41, 6}));
  // Captions are UTF-8, and the bytes C3 B6 are one "ö". Spelling them out keeps the comparison
  // independent of the encoding of the source file.
  EXPECT_STREQ(tools[12].subChoices[2], "L\xC3\xB6wenzahn");
  EXPECT_STREQ(tools[9].subChoices[0], "Zuf\xC3\xA4llig");
}

// The groups 0 to 5 match the six choices of the "Tiere" row. An index on either side of that
// range gives an empty list.
TEST(ToolbarTable, SpeciesListsPerAnimalGroup) {
  EXPECT_EQ(AnimalSpeciesList(0).size(), 5u);
  EXPECT_EQ(AnimalSpeciesList(1).size(), 6u);
  EXPECT_STREQ(AnimalSpeciesList(2)[3], "R\xC3\xB6telmaus");
  EXPECT_STREQ(AnimalSpeciesList(3)[2], "Wildkaninchen");
  EXPECT_EQ(AnimalSpeciesList(4).size(), 1u);
  EXPECT_STREQ(AnimalSpeciesList(5)[0], "Fuchs");
  EXPECT_TRUE(AnimalSpeciesList(6).empty());
  EXPECT_TRUE(AnimalSpeciesList(-1).empty());
}

TEST(ToolbarTable, LookupByCaptionIsExact) {
  EXPECT_EQ(ToolIndexByName("Info (Pfeil)"), 0);
  EXPECT_EQ(ToolIndexByName("Boden"), 3);
  EXPECT_EQ(ToolIndexByName("Sonne"), 17);
  EXPECT_EQ(ToolIndexByName("sonne"), -1);
  EXPECT_EQ(ToolIndexByName("Stein"), -1);  // a sub-choice, not a row
  EXPECT_EQ(ToolIndexByName(""), -1);
}

TEST(ToolbarGeometry, RowsPanelAndSpeedBar) {
  EXPECT_EQ(ToolRowTop(0), 99);
  // Two entries of 36 pixels and one separator of 10 lie above row 3, which puts it at 181.
  EXPECT_EQ(ToolRowTop(3), 99 + 36 + 36 + 10);
  // Above row 17 lie 12 entries and 5 separators: 99 + 12 * 36 + 5 * 10 = 581.
  EXPECT_EQ(ToolRowTop(17), 581);
  // The panel leaves a margin of 4 pixels around the rows: 95 is 99 - 4, the width 44 is 36 + 2 *
  // 4, and the bottom edge 621 is 581 + 36 + 4.
  EXPECT_TRUE(ToolbarPanelRect() == (SDL_Rect{10, 95, 44, 526}));
  // Each button starts 2 pixels after the end of the one before, for example 408 + 48 + 2 = 458.
  // Changing one width moves the buttons to its right.
  const int xs[SpeedButtonCount] = {356, 382, 408, 458, 484}, ws[SpeedButtonCount] = {24, 24, 48, 24, 30};
  for (int i = 0; i < SpeedButtonCount; ++i) EXPECT_TRUE(SpeedButtonRect(i) == (SDL_Rect{xs[i], 10, ws[i], 22})) << i;
  EXPECT_STREQ(SpeedButtonCaption(0, false), "Pause");
  EXPECT_STREQ(SpeedButtonCaption(0, true), "Weiter");
  EXPECT_STREQ(SpeedButtonCaption(4, false), "Normal (x1)");
  EXPECT_EQ(SpeedButtonCaption(2, false), nullptr);
}

// The hooks are left empty, so these tests only query the toolbar and set its public fields
// directly. They never send a press, which could need a hook.
class ToolbarHits : public ::testing::Test {
 protected:
  Toolbar toolbar_{{}};
};

TEST_F(ToolbarHits, ToolAtFindsEntriesNotSeparatorsNorGaps) {
  // Rectangles include their left and top edge and exclude the right and bottom one. An entry thus
  // covers x 14 to 49, row 0 covers y 99 to 134, and row 1 starts at 135 without a gap. The
  // separator in row 2 covers y 171 to 180 and counts as no tool.
  const struct {
    int x, y, row;
  } cases[] = {{14, 99, 0},  {49, 134, 0},  {50, 99, -1}, {13, 99, -1}, {14, 135, 1},  {30, 170, 1},
               {30, 171, -1}, {30, 181, 3}, {30, 581, 17}, {30, 616, 17}, {30, 617, -1}, {30, 98, -1}};
  for (const auto& c : cases) EXPECT_EQ(toolbar_.toolAt(c.x, c.y), c.row) << c.x << "," << c.y;
  EXPECT_TRUE(toolbar_.toolRect(17) == (SDL_Rect{14, 581, 36, 36}));
}

TEST_F(ToolbarHits, OverToolbarCoversThePanel) {
  EXPECT_TRUE(toolbar_.isOverToolbar(10, 95));
  EXPECT_TRUE(toolbar_.isOverToolbar(53, 620));
  EXPECT_FALSE(toolbar_.isOverToolbar(54, 100));
  EXPECT_FALSE(toolbar_.isOverToolbar(9, 100));
  EXPECT_FALSE(toolbar_.isOverToolbar(20, 621));
  EXPECT_FALSE(toolbar_.isOverToolbar(20, 94));
}

TEST_F(ToolbarHits, AHiddenToolbarReportsNothingButTheSpeedBarStays) {
  toolbar_.showToolbar = false;
  EXPECT_EQ(toolbar_.toolAt(30, 120), -1);
  EXPECT_FALSE(toolbar_.isOverToolbar(30, 120));
  EXPECT_EQ(toolbar_.speedButtonAt(360, 20), 0);
}

TEST_F(ToolbarHits, SpeedButtonsAndTheFactorField) {
  // Button 0 ends at x 379, so 380 falls into the gap before button 1 at 382. The factor field is
  // reported as 2 like a button, although a press on it does nothing.
  const struct {
    int x, y, button;
  } cases[] = {{356, 10, 0}, {379, 31, 0}, {380, 20, -1}, {382, 20, 1},  {405, 20, 1}, {408, 20, 2},
               {455, 20, 2}, {457, 20, -1}, {458, 20, 3}, {484, 20, 4}, {513, 31, 4}, {514, 20, -1},
               {360, 9, -1}, {360, 32, -1}};
  for (const auto& c : cases) EXPECT_EQ(toolbar_.speedButtonAt(c.x, c.y), c.button) << c.x << "," << c.y;
}

TEST_F(ToolbarHits, SubChoicesHangBesideTheOpenRow) {
  EXPECT_EQ(toolbar_.subChoiceAt(60, 100), -1);  // no row open
  toolbar_.openToolRow = 3;
  // The menu starts 4 pixels right of the panel's edge at 54, level with the open row. Entries are
  // 22 high and 24 apart, which leaves a gap of 2 that hits nothing.
  EXPECT_TRUE(toolbar_.subChoiceRect(0) == (SDL_Rect{58, 181, 150, 22}));
  EXPECT_TRUE(toolbar_.subChoiceRect(4) == (SDL_Rect{58, 181 + 96, 150, 22}));
  EXPECT_EQ(toolbar_.subChoiceAt(58, 181), 0);
  EXPECT_EQ(toolbar_.subChoiceAt(207, 202), 0);
  EXPECT_EQ(toolbar_.subChoiceAt(100, 203), -1);  // the gap between two entries
  EXPECT_EQ(toolbar_.subChoiceAt(100, 205), 1);
  EXPECT_EQ(toolbar_.subChoiceAt(208, 190), -1);
  EXPECT_EQ(toolbar_.subChoiceAt(100, 181 + 120), -1);  // below the last of five
  toolbar_.openToolRow = 0;
  // The rectangle is pure arithmetic from the open row's top, so it comes out even for row 0,
  // which has no choices.
  EXPECT_EQ(toolbar_.subChoiceRect(1).y, 99 + 24);
}

TEST_F(ToolbarHits, SpeciesStartLevelWithTheirGroup) {
  toolbar_.openToolRow = 15;
  EXPECT_EQ(toolbar_.speciesAt(220, ToolRowTop(15)), -1);  // no group open
  toolbar_.openAnimalGroup = 3;
  // Row 15 starts at 535, so group 3 lies at 535 + 72 = 607, and its species list begins at that
  // height rather than at the row's top. The column's x of 212 is the menu's 58 + 150 plus a gap
  // of 4.
  const int groupTop = ToolRowTop(15) + 3 * 24;
  EXPECT_TRUE(toolbar_.speciesRect(0) == (SDL_Rect{212, groupTop, 150, 22}));
  EXPECT_EQ(toolbar_.speciesAt(212, groupTop), 0);
  EXPECT_EQ(toolbar_.speciesAt(361, groupTop + 24 + 21), 1);
  EXPECT_EQ(toolbar_.speciesAt(362, groupTop), -1);
  EXPECT_EQ(toolbar_.speciesAt(220, groupTop + 48), 2);
  EXPECT_EQ(toolbar_.speciesAt(220, groupTop + 72), -1);  // Hase has three entries
  // openAnimalGroup is still 3 here. The open row alone decides that no species list is shown.
  toolbar_.openToolRow = 12;
  EXPECT_EQ(toolbar_.speciesAt(220, groupTop), -1);  // not the animal row
}

// A caption is searched only in the list that is open now. "Stein" exists under "Boden" but is not
// found while "Blumen" is open, and a species needs both the animal row and its group open.
TEST_F(ToolbarHits, CaptionLookupsFollowTheOpenRowAndGroup) {
  EXPECT_EQ(toolbar_.subChoiceByName("Mohn"), -1);
  toolbar_.openToolRow = 12;
  EXPECT_EQ(toolbar_.subChoiceByName("Mohn"), 1);
  EXPECT_EQ(toolbar_.subChoiceByName("L\xC3\xB6wenzahn"), 2);
  EXPECT_EQ(toolbar_.subChoiceByName("Stein"), -1);
  EXPECT_EQ(toolbar_.speciesByName("Amsel"), -1);
  toolbar_.openToolRow = 15;
  EXPECT_EQ(toolbar_.subChoiceByName("Hase"), 3);
  EXPECT_EQ(toolbar_.speciesByName("Amsel"), -1);
  toolbar_.openAnimalGroup = 0;
  EXPECT_EQ(toolbar_.speciesByName("Amsel"), 1);
  EXPECT_EQ(toolbar_.speciesByName("Hecht"), -1);
}

// The ground row reports the current tool if that is one of its own values, as 41 is. Otherwise,
// as with 26, it falls back to the remembered subChoice, limited to the list: 2 gives 25, 9 gives
// the last value 6, and -3 gives the first value 23.
TEST_F(ToolbarHits, GroundRowShowsTheGroundKindInUse) {
  EXPECT_EQ(toolbar_.toolCodeOfRow(5), 26);
  EXPECT_EQ(toolbar_.toolCodeOfRow(2), -1);
  EXPECT_EQ(toolbar_.toolCodeOfRow(3), 23);  // subChoice 0: the first value
  toolbar_.currentTool = 41;
  EXPECT_EQ(toolbar_.toolCodeOfRow(3), 41);
  toolbar_.currentTool = 26;
  toolbar_.subChoice[3] = 2;
  EXPECT_EQ(toolbar_.toolCodeOfRow(3), 25);
  toolbar_.subChoice[3] = 9;
  EXPECT_EQ(toolbar_.toolCodeOfRow(3), 6);  // beyond the list: the last value
  toolbar_.subChoice[3] = -3;
  EXPECT_EQ(toolbar_.toolCodeOfRow(3), 23);
}
}  // namespace
