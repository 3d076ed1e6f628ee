// Joining hose pieces as they are placed, and tracing the hoses of a pump.
#include <gtest/gtest.h>

#include "MapTestSupport.h"

using tn::test::MakeShapedMap;

namespace {
// Checks how hose pieces take their shape from their neighbours and how traceHose walks them from
// a pump. Each kind from 30 to 40 stands for a mask of open sides, with up 1, right 2, down 4 and
// left 8. Placing a tile rechooses the new piece and the hoses beside it, and the trace then
// follows the resulting masks, so each map is built before it is traced. Pieces are looked up on
// whichever layer holds the hose, with -1 for none.
int pieceAt(const Map& map, int col, int row) {
  int layer = map.hoseLayerAt(col, row);
  return layer < 0 ? -1 : map.tileAt(col, row, layer);
}
}  // namespace

TEST(HoseMasks, PiecesAndMasksMatch) {
  const int masks[] = {10, 5, 3, 6, 12, 9, 7, 14, 13, 11, 15};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(HoseMaskOfKind(30 + i), masks[i]);
    EXPECT_EQ(HosePieceForMask(masks[i]), 30 + i);
  }
  // No piece has fewer than two open sides. A single side gets the straight piece along its axis,
  // so up (1) gives 31 with mask 5, and no side at all falls back to the horizontal 30.
  EXPECT_EQ(HosePieceForMask(0), 30);
  EXPECT_EQ(HosePieceForMask(HoseUp), 31);
  EXPECT_EQ(HosePieceForMask(HoseDown), 31);
  EXPECT_EQ(HosePieceForMask(HoseLeft), 30);
  EXPECT_EQ(HosePieceForMask(HoseRight), 30);
  // A pump has no mask of its own, although hoses join to it.
  EXPECT_EQ(HoseMaskOfKind(TilePump), 0);
  EXPECT_EQ(HoseOpposite(HoseUp), HoseDown);
  EXPECT_EQ(HoseOpposite(HoseRight), HoseLeft);
}

TEST(HoseJoining, SinglePieceAndPumpNeighbours) {
  auto map = MakeShapedMap();
  map->placeTile(4, 3, TileHoseFirst + 5, 0);  // any piece: a lone one becomes 30
  EXPECT_EQ(pieceAt(*map, 4, 3), 30);

  map->putTile(0, 0, TilePump, 0);
  map->placeTile(1, 0, TileHoseFirst + 1, 0);
  EXPECT_EQ(pieceAt(*map, 1, 0), 30);  // pump to the left

  // The pump is on layer 1 and the hose on layer 0, so joining has to look across layers. A lone
  // piece would be 30; the 31 shows that the pump was seen.
  map->putTile(6, 0, TilePump, 1);
  map->placeTile(6, 1, TileHoseFirst, 0);
  EXPECT_EQ(pieceAt(*map, 6, 1), 31);  // pump above
}

TEST(HoseJoining, LShapeAfterEachPlacement) {
  auto map = MakeShapedMap();
  map->placeTile(1, 1, TileHoseFirst, 0);
  map->placeTile(2, 1, TileHoseFirst, 0);
  EXPECT_EQ(pieceAt(*map, 1, 1), 30);
  EXPECT_EQ(pieceAt(*map, 2, 1), 30);
  map->placeTile(2, 2, TileHoseFirst, 0);
  EXPECT_EQ(pieceAt(*map, 1, 1), 30);
  // The older piece turns into a corner: left 8 + down 4 = 12, which is kind 34. The new piece
  // below has only an upper neighbour and becomes the vertical 31.
  EXPECT_EQ(pieceAt(*map, 2, 1), 34);
  EXPECT_EQ(pieceAt(*map, 2, 2), 31);
}

TEST(HoseJoining, NewPieceBelowAStraightHoseMakesAT) {
  auto map = MakeShapedMap();
  for (int col = 1; col <= 3; ++col) map->placeTile(col, 1, TileHoseFirst, 0);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(pieceAt(*map, col, 1), 30);
  map->placeTile(2, 2, TileHoseFirst, 0);
  EXPECT_EQ(pieceAt(*map, 1, 1), 30);
  // Left 8 + right 2 + down 4 = 14, kind 37. The outer pieces do not touch the new one and keep
  // their shape.
  EXPECT_EQ(pieceAt(*map, 2, 1), 37);
  EXPECT_EQ(pieceAt(*map, 3, 1), 30);
  EXPECT_EQ(pieceAt(*map, 2, 2), 31);
}

TEST(HoseJoining, RechoosingAPieceCountsAnEdit) {
  auto map = MakeShapedMap();
  map->putTile(3, 3, TileHoseFirst + 1, 0);  // 31, becomes 30 when joined
  EXPECT_EQ(pieceAt(*map, 3, 3), 30);
  // The count is taken after putTile, so it isolates the two joinHose calls, neither of which may
  // count as an edit.
  int before = map->editCounter.load();
  map->joinHose(3, 3);  // already right: nothing changes
  map->joinHose(5, 5);  // no hose there
  EXPECT_EQ(map->editCounter.load(), before);
}

TEST(HoseTracing, NoPumpGivesEmptyLists) {
  auto map = MakeShapedMap();
  map->placeTile(2, 2, TileHoseFirst, 0);
  // Both lists start with a dummy entry, so the test also shows that a trace without a pump clears
  // them rather than leaving old results.
  std::vector<HoseOpenEnd> ends{{1, 1, 1, 1}};
  std::vector<HoseCell> cells{{1, 1, 1, 1, 1}};
  map->traceHose(2, 2, ends, cells);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(cells.empty());
}

TEST(HoseTracing, StraightHoseRightOfAPump) {
  auto map = MakeShapedMap();
  map->putTile(1, 2, TilePump, 0);
  for (int col = 2; col <= 4; ++col) map->placeTile(col, 2, TileHoseFirst, 0);
  std::vector<HoseOpenEnd> ends;
  std::vector<HoseCell> cells;
  map->traceHose(1, 2, ends, cells);
  ASSERT_EQ(cells.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cells[i].x, 2 + i);
    EXPECT_EQ(cells[i].y, 2);
    EXPECT_EQ(cells[i].distance, 1 + i);
    // The entry side is the side of the piece that faces back toward the pump.
    EXPECT_EQ(cells[i].entrySide, HoseLeft);
    EXPECT_EQ(cells[i].mask, 10);
  }
  ASSERT_EQ(ends.size(), 1u);
  // An open end names the cell beyond the last piece, not the piece itself. Its side is the one of
  // that cell that touches the hose, and its distance is that of the last piece. The piece at
  // column 4 has a neighbour only on its left, but its mask of 10 opens to the right as well.
  EXPECT_EQ(ends[0].x, 5);
  EXPECT_EQ(ends[0].y, 2);
  EXPECT_EQ(ends[0].side, HoseLeft);
  EXPECT_EQ(ends[0].distance, 3);
}

TEST(HoseTracing, HoseEndingAtTheMapEdgeHasNoOpenEnd) {
  auto map = MakeShapedMap();
  map->putTile(5, 0, TilePump, 0);
  map->placeTile(6, 0, TileHoseFirst, 0);
  map->placeTile(7, 0, TileHoseFirst, 0);
  std::vector<HoseOpenEnd> ends;
  std::vector<HoseCell> cells;
  // The last piece opens to the right at column 7, and the cell beyond it would lie outside the
  // map, so no end is reported.
  map->traceHose(5, 0, ends, cells);
  EXPECT_EQ(cells.size(), 2u);
  EXPECT_TRUE(ends.empty());
}

TEST(HoseTracing, HoseBetweenTwoPumps) {
  auto map = MakeShapedMap();
  map->putTile(1, 3, TilePump, 0);
  map->putTile(5, 3, TilePump, 0);
  for (int col = 2; col <= 4; ++col) map->placeTile(col, 3, TileHoseFirst, 0);
  std::vector<HoseOpenEnd> ends;
  std::vector<HoseCell> cells;
  map->traceHose(1, 3, ends, cells);
  EXPECT_TRUE(ends.empty());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].x, 4);
  EXPECT_EQ(cells[2].distance, 3);
  // The lists are reused without clearing, so three cells rather than six show that the trace
  // replaces them. From the other pump the same hose comes out in reverse order.
  map->traceHose(5, 3, ends, cells);
  EXPECT_TRUE(ends.empty());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].x, 4);
  EXPECT_EQ(cells[0].entrySide, HoseRight);
  EXPECT_EQ(cells[2].x, 2);
}

TEST(HoseTracing, BranchesWalkBreadthFirstAndEndAtSolidOrForeignPieces) {
  auto map = MakeShapedMap();
  // Pump at (1,1); hose right to a T at (3,1) that goes on right and down.
  map->putTile(1, 1, TilePump, 0);
  for (int col = 2; col <= 4; ++col) map->placeTile(col, 1, TileHoseFirst, 0);
  map->placeTile(3, 2, TileHoseFirst, 0);
  map->putTile(3, 3, TileStone, 0);
  // Everything below rests on this branch, so the test stops here if the T was not formed.
  ASSERT_EQ(pieceAt(*map, 3, 1), 37);
  std::vector<HoseOpenEnd> ends;
  std::vector<HoseCell> cells;
  map->traceHose(1, 1, ends, cells);
  ASSERT_EQ(cells.size(), 4u);
  // The pieces at (4,1) and (3,2) are both three steps from the pump, so the order in which the
  // T's sides are tried decides which comes first. The open ends follow the same order.
  EXPECT_EQ(cells[2].x, 4);  // right before down
  EXPECT_EQ(cells[2].distance, 3);
  EXPECT_EQ(cells[3].y, 2);
  EXPECT_EQ(cells[3].entrySide, HoseUp);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].x, 5);
  EXPECT_EQ(ends[0].side, HoseLeft);
  EXPECT_EQ(ends[1].x, 3);  // into the stone below: still an open end
  EXPECT_EQ(ends[1].y, 3);
  EXPECT_EQ(ends[1].side, HoseUp);
  EXPECT_EQ(ends[1].distance, 3);
}
