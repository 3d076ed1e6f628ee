// The map drawing's blocks: what a copy touches, which blocks it lands in, which blocks changed.
#include <gtest/gtest.h>

#include <vector>

#include "ui/paint/TileDrawBlocks.h"

namespace {
// A distinct fake texture: the blocks only compare the pointers.
SDL_Texture* Picture(int n) { return reinterpret_cast<SDL_Texture*>(uintptr_t(0x1000 * n)); }

// Source and destination have the same size, so nothing is scaled, and the turning centre is the
// middle of the copy.
TileDraw Copy(int x, int y, int w = 16, int h = 16, int picture = 1) {
  TileDraw draw;
  draw.texture = Picture(picture);
  draw.source = {0, 0, w, h};
  draw.destination = {x, y, w, h};
  draw.centre = {w / 2, h / 2};
  return draw;
}

std::vector<uint32_t> Indices(const TileDrawBlocks& blocks, int block) {
  const auto span = blocks.block(block);
  return {span.begin(), span.end()};
}

TEST(TileDrawBounds, TheDestinationOrASquareHoldingEveryTurn) {
  // A turned copy gets the same square at every angle, so the quarter turn is 26 wide although 16
  // would hold it. The square is the centre less 13: 108 - 13 = 95 and 48 - 13 = 35.
  const struct {
    const char* what;
    int angle;
    bool tinted;
    SDL_Rect expected;
  } cases[] = {
      {"upright", 0, false, {100, 40, 16, 16}},
      {"a full turn", 360, false, {100, 40, 16, 16}},
      {"tinted copies are never turned", 90, true, {100, 40, 16, 16}},
      // Centre (108, 48); the corners lie 8 * sqrt 2 = 11.3 away, so 12 + 1 pixels each side.
      {"a quarter turn", 90, false, {95, 35, 26, 26}},
      {"a slant", 30, false, {95, 35, 26, 26}},
  };
  for (const auto& c : cases) {
    TileDraw draw = Copy(100, 40);
    draw.angle = c.angle;
    draw.tinted = c.tinted;
    const SDL_Rect bounds = TileDrawBounds(draw);
    EXPECT_TRUE(SDL_RectEquals(&bounds, &c.expected))
        << c.what << ": " << bounds.x << "," << bounds.y << " " << bounds.w << "x" << bounds.h;
  }
}

// Blocks are 64 pixels a side. Copy 2 covers columns 120 to 135 and rows 60 to 75, so it crosses
// the edges at 128 and 64 and lands in four blocks. Copy 4 starts at 150, inside block 2 if that
// were a full 64 wide, but the area ends at 149.
TEST(TileDrawBlocks, ACopyLandsInEveryBlockItTouchesInDrawingOrder) {
  TileDrawList list;
  list.add(Copy(60, 10));           // 0: straddles blocks 0 and 1
  list.add(Copy(0, 0, 4, 4));       // 1: block 0 only
  list.add(Copy(120, 60, 16, 16));  // 2: blocks 1, 2, 4, 5 (a 3 x 2 grid over 150 x 100)
  list.add(Copy(-40, -40));         // 3: outside the area
  list.add(Copy(150, 0));           // 4: right of the area's last column
  TileDrawBlocks blocks;
  blocks.bin(list, {0, 0, 150, 100});
  // The checks below index blocks up to 5, so a wrong count has to stop the test here.
  ASSERT_EQ(blocks.blockCount(), 6);
  EXPECT_EQ(Indices(blocks, 0), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Indices(blocks, 1), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(Indices(blocks, 2), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Indices(blocks, 3), (std::vector<uint32_t>{}));
  EXPECT_EQ(Indices(blocks, 4), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Indices(blocks, 5), (std::vector<uint32_t>{2}));
  // The last column and row are cut to the area.
  const SDL_Rect corner = blocks.blockRect(5), expected{128, 64, 22, 36};
  EXPECT_TRUE(SDL_RectEquals(&corner, &expected));
}

TEST(TileDrawBlocks, OnlyTheBlocksWhoseCopiesDifferHaveChanged) {
  TileDrawList before;
  // Twelve copies to a row, so copy 12 * row + column sits at 16 times its column and row. Copy 12
  // * 5 + 7 is at (112, 80), in block 4.
  for (int y = 0; y < 192; y += 16)
    for (int x = 0; x < 192; x += 16) before.add(Copy(x, y));
  const SDL_Rect area{0, 0, 192, 192};  // 3 x 3 blocks
  TileDrawBlocks beforeBlocks, nowBlocks;
  beforeBlocks.bin(before, area);

  // The inserted and erased copies shift the index of every later one, yet only the blocks they
  // touch may be reported: the comparison has to go by the copies, not by their indices. The swap
  // shows that drawing order counts too, as overlapping copies would look different.
  const struct {
    const char* what;
    void (*edit)(std::vector<TileDraw>&);
    std::vector<int> changed;
  } cases[] = {
      {"nothing", [](std::vector<TileDraw>&) {}, {}},
      {"a fainter copy", [](std::vector<TileDraw>& d) { d[13].alpha = 200; }, {0}},  // (16, 16)
      {"another picture", [](std::vector<TileDraw>& d) { d[12 * 11 + 11].texture = Picture(2); }, {8}},
      {"a copy added over a block edge",
       [](std::vector<TileDraw>& d) { d.insert(d.begin() + 5, Copy(56, 70)); }, {3, 4}},
      {"a copy gone", [](std::vector<TileDraw>& d) { d.erase(d.begin() + 12 * 5 + 7); }, {4}},
      {"two copies swapped", [](std::vector<TileDraw>& d) { std::swap(d[0], d[1]); }, {0}},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh copy of the first list, so no edit carries over into the next.
    std::vector<TileDraw> draws = before.draws();
    c.edit(draws);
    TileDrawList now;
    for (const TileDraw& draw : draws) now.add(draw);
    nowBlocks.bin(now, area);
    std::vector<int> changed;
    ChangedTileBlocks(before, beforeBlocks, now, nowBlocks, changed);
    EXPECT_EQ(changed, c.changed) << c.what;
  }

  // A 128 x 192 area has 2 x 3 blocks. The copies are the same, but blocks of different areas
  // can't be matched, so all six count as changed.
  nowBlocks.bin(before, {0, 0, 128, 192});
  std::vector<int> changed;
  ChangedTileBlocks(before, beforeBlocks, before, nowBlocks, changed);
  EXPECT_EQ(changed.size(), 6u) << "another area: every block";
}
}  // namespace
