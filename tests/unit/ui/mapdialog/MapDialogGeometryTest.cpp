// The map dialog's rectangles, hit test, name filter, scrolling and dates.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "ui/mapdialog/MapDialog.h"

namespace {

bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(MapDialogGeometry, ElementsSitWhereTheDialogIsCentred) {
  struct Case {
    int32_t element;
    SDL_Rect rect;  // in a window 1024 wide: the dialog starts at x 262
  };
  const Case cases[] = {
      {1, {274, 152, 150, 24}}, {2, {274, 188, 314, 24}},  {3, {600, 188, 150, 24}},  {4, {274, 526, 150, 24}},
      {5, {600, 526, 150, 24}}, {6, {274, 120, 476, 22}},  {7, {432, 153, 318, 22}},  {8, {274, 222, 476, 22}},
      {9, {274, 496, 476, 22}}, {10, {262, 110, 500, 452}}, {100, {274, 250, 476, 22}}, {109, {274, 466, 476, 22}},
      {11, {274, 120, 476, 22}}, {110, {274, 120, 476, 22}}, {-1, {274, 120, 476, 22}},
  };
  for (const Case& c : cases) EXPECT_TRUE(MapDialogRect(c.element, 1024) == c.rect) << c.element;
  for (auto [width, x] : {std::pair{500, 0}, std::pair{501, 0}, std::pair{502, 1}, std::pair{1280, 390}})
    EXPECT_EQ(MapDialogRect(10, width).x, x) << width;
}

TEST(MapDialogGeometry, HitTestFindsButtonsThenShownRowsThenTheDialog) {
  struct Case {
    int32_t x, y, count, expected;
  };
  const Case cases[] = {
      {274, 152, 0, 1},      // top left pixel of "Speichern"
      {423, 175, 0, 1},      // its last pixel
      {424, 152, 0, 10},     // just right of it: the dialog
      {300, 200, 0, 2},      {749, 211, 0, 3},    {300, 530, 0, 4},   {600, 549, 0, 5},
      {300, 250, 1, 100},    // row 0 shows entry 0
      {300, 274, 1, 10},     // row 1 has no entry: the dialog
      {700, 487, 10, 109},   // the last row
      {262, 110, 0, 10},     {761, 561, 0, 10},   // the dialog's corners, bottom row included
      {761, 562, 0, -1},     {762, 300, 0, -1},   {261, 300, 0, -1},  {500, 109, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapDialogHitTest(c.x, c.y, 1024, 0, c.count), c.expected) << c.x << "," << c.y;
  // Scrolled by 5 of 12 entries: rows 0..6 show entries, row 7 does not.
  EXPECT_EQ(MapDialogHitTest(300, 24 * 106 - 2150, 1024, 5, 12), 106);
  EXPECT_EQ(MapDialogHitTest(300, 24 * 107 - 2150, 1024, 5, 12), 10);
}

TEST(MapDialogNames, TypedTextKeepsLettersDigitsDashAndUnderscore) {
  std::string name;
  for (const char* typed : {"W", "a", "l", "d", " ", "2", "!"}) AppendMapNameText(name, typed);
  EXPECT_EQ(name, "Wald2");
  AppendMapNameText(name, "-_\xC3\xA4/..\\x.map");
  EXPECT_EQ(name, "Wald2-_xmap");
  EXPECT_TRUE(IsTypedMapName(name));
  // A path or a name with a dot never reaches the folder's outside.
  std::string escape;
  AppendMapNameText(escape, "../../etc/passwd");
  EXPECT_EQ(escape, "etcpasswd");
  EXPECT_EQ(MapPathFromName(escape), "data/maps/etcpasswd.map");

  std::string full;
  AppendMapNameText(full, "abcdefghijklmnopqrstuvwxyzABCDEFGH");  // 34 letters
  EXPECT_EQ(full, "abcdefghijklmnopqrstuvwxyzABCDEF");
  AppendMapNameText(full, "9");
  EXPECT_EQ(full.size(), 32u);
  EXPECT_TRUE(IsTypedMapName(full));
  for (const char* bad : {"", "a b", "../x", "x.map", "abcdefghijklmnopqrstuvwxyzABCDEFG"})
    EXPECT_FALSE(IsTypedMapName(bad)) << bad;
}

TEST(MapDialogList, TheWheelScrollsWithinTheEntries) {
  int32_t top = 0;
  for (int i = 0; i < 30; ++i) top = MapListTopAfterWheel(top, -1, 25);
  EXPECT_EQ(top, 15);
  EXPECT_EQ(MapListTopAfterWheel(15, 0, 25), 15);
  EXPECT_EQ(MapListTopAfterWheel(15, 3, 25), 14);
  for (int i = 0; i < 30; ++i) top = MapListTopAfterWheel(top, 1, 25);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(MapListTopAfterWheel(0, -1, 10), 0);
  EXPECT_EQ(MapListTopAfterWheel(0, -1, 0), 0);
  // The selection stays among the ten rows shown.
  EXPECT_EQ(MapListTopShowing(5, 3), 3);
  EXPECT_EQ(MapListTopShowing(5, 14), 5);
  EXPECT_EQ(MapListTopShowing(5, 15), 6);
  EXPECT_EQ(MapListTopShowing(5, -1), 5);
}

TEST(MapDialogList, EntriesAreFoundByTheirPathAndDatedInLocalTime) {
  const std::vector<SavedMapEntry> list = {{"a", "data/maps/a.map", 1, 3}, {"b", "data/maps/b.map", 1, 2},
                                           {"a", "data/maps/a.map", 1, 1}};
  EXPECT_EQ(MapListIndexOf(list, "data/maps/a.map"), 2);
  EXPECT_EQ(MapListIndexOf(list, "data/maps/b.map"), 1);
  EXPECT_EQ(MapListIndexOf(list, "data/maps/B.map"), -1);

  // A file time of noon on 5 March 2024 in local time.
  std::tm noon{};
  noon.tm_year = 124, noon.tm_mon = 2, noon.tm_mday = 5, noon.tm_hour = 12, noon.tm_min = 7, noon.tm_isdst = -1;
  const auto system = std::chrono::system_clock::from_time_t(std::mktime(&noon));
  const auto file = std::chrono::file_clock::from_sys(system);
  const int64_t nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(file.time_since_epoch()).count();
  EXPECT_EQ(MapDateText(nanoseconds), "05.03.2024 12:07");
}

}  // namespace
