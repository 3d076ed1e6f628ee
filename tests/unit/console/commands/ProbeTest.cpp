// The water debug probes: column rows clipped to the grid, chunks, fullest cell, snow lists, negative cells.
#include "StateAccess.h"
#include "CommandsWorld.h"

namespace tn::test {
namespace {

using Probe = CommandsWorld;

// The arguments are a column, the first row and the last row, both rows included. The 8 x 6 tiles
// give 64 x 48 cells, so rows -7 to 1 shrink to 0 and 1. A flux belongs to the right edge of its
// cell: for column 5 the left value comes from index 4 and the right one from index 5.
TEST_F(Probe, ColumnRowsStayInsideTheGrid) {
  CoreOf(ca->core).weightAbove[1][5] = 1.5f;
  CoreOf(ca->core).compressionBelow[1][5] = 0.25f;
  CoreOf(ca->core).cellsAbove[1][5] = 2.0f;
  CoreOf(ca->core).cellsBelow[1][5] = 3.0f;
  CoreOf(ca->core).horizontalFlux[1][4] = -0.125f;
  CoreOf(ca->core).horizontalFlux[1][5] = 0.0625f;
  setMass(5, 1, 0.75f);
  EXPECT_EQ(ca->debugDump(5, -7, 1),
            "y=0 g=0 m=0.0000 head=0.000 ex=0.0000 col=0+0 fxL=0.0000 fxR=0.0000\n"
            "y=1 g=0 m=0.7500 head=1.500 ex=0.2500 col=2+3 fxL=-0.1250 fxR=0.0625\n");
  // The last row is the largest 32-bit integer. It must be limited to 47 before the loop, since
  // counting up to it would overflow.
  const std::string tail = ca->debugDump(0, 46, 2147483647);
  EXPECT_EQ(tail,
            "y=46 g=0 m=0.0000 head=0.000 ex=0.0000 col=0+0 fxL=0.0000 fxR=0.0000\n"
            "y=47 g=0 m=0.0000 head=0.000 ex=0.0000 col=0+0 fxL=0.0000 fxR=0.0000\n")
      << "column 0 has no left neighbour; the end row stops at the last row";
  EXPECT_EQ(ca->debugDump(63, 47, 47).rfind("y=47 ", 0), 0u);
  // A column beyond 63, a last row before the first one and a first row beyond 47 each give an
  // empty text, not an error.
  EXPECT_EQ(ca->debugDump(64, 0, 10), "");
  EXPECT_EQ(ca->debugDump(2147483647, 0, 10), "");
  EXPECT_EQ(ca->debugDump(5, 3, 2), "");
  EXPECT_EQ(ca->debugDump(5, 48, 2147483647), "");
}

TEST_F(Probe, ActiveChunksWithTheirFlowState) {
  EXPECT_EQ(ca->debugDump(-2, 0, 0), "");
  // Chunks are numbered row by row. Cell 33/17, filled below, lies in chunk 2/1 because a chunk is
  // 16 cells wide and high.
  const size_t chunk = size_t(1) * size_t(ca->core.chunks().chunksPerRow) + 2;  // chunk column 2, row 1
  CoreOf(ca->core).chunkActivity.state[chunk] = 1;
  CoreOf(ca->core).chunkActivity.maxFlux[chunk] = 0.00125f;
  CoreOf(ca->core).chunkActivity.calmTicks[chunk] = 7;
  // Each chunk has four consecutive edge values. Only the first and the last are set, so a mix-up
  // in their order would show in the printed line.
  CoreOf(ca->core).chunkActivity.edgeFlux[chunk * 4 + 0] = 0.5f;
  CoreOf(ca->core).chunkActivity.edgeFlux[chunk * 4 + 3] = -0.25f;
  setMass(33, 17, 1.0f);
  // The drift is the difference between mass and snapshot minus the 0.001 threshold: 1.0 - 0.5 -
  // 0.001 = 0.499, printed as 5.0e-01.
  CoreOf(ca->core).chunkActivity.calmSnapshot[17][33] = 0.5f;    // drift 0.5 - 0.001
  CoreOf(ca->core).chunkActivity.calmSnapshot[18][34] = 0.00005f;  // neither value counts
  EXPECT_EQ(ca->debugDump(-2, 0, 0), "chunk 2/1 flow 1.25e-03 calm 7 side 5.0e-01 0.0e+00 0.0e+00 -2.5e-01 drift 5.0e-01\n");
  CoreOf(ca->core).chunkActivity.state[chunk] = 2;
  EXPECT_EQ(ca->debugDump(-2, 0, 0), "") << "only active chunks";
}

// Two cells share the largest mass of 1.25. The one in row 20 is reported although the other has
// the smaller column, because the scan goes row by row and a later equal value does not replace
// the first. An empty world still answers, with mass 0 at cell 0/0.
TEST_F(Probe, HeadTimingAndFullestCell) {
  CoreOf(ca->core).headTimeAverage = 0.0421;
  EXPECT_EQ(ca->debugDump(-3, 0, 0), "computeHead 0.042 ms\n");
  EXPECT_EQ(ca->debugDump(-4, 0, 0), "max mass 0.0000 at 0/0 (tile 0/0)\n");
  setMass(40, 20, 1.25f);
  setMass(12, 30, 1.25f);
  setMass(13, 30, 0.5f);
  EXPECT_EQ(ca->debugDump(-4, 0, 0), "max mass 1.2500 at 40/20 (tile 5/2)\n") << "first in row order";
}

TEST_F(Probe, SnowListsDeepestFirstAndByColumn) {
  EXPECT_EQ(ca->debugDump(-5, 0, 0), "");
  EXPECT_EQ(ca->debugDump(-6, 0, 63), "");
  const int w = ca->core.gridWidth();
  // Piles are keyed by row * width + column. A value of 0.25 is printed as one cell of depth, so
  // 0.5 gives 2.0 and 0.125 gives 0.5.
  tn::test::SnowOf(ca->snowIce).piles[10 * w + 3] = 0.25;
  tn::test::SnowOf(ca->snowIce).piles[12 * w + 9] = 0.5;
  tn::test::SnowOf(ca->snowIce).piles[11 * w + 20] = 0.25;
  tn::test::SnowOf(ca->snowIce).piles[47 * w + 30] = 0.125;
  setMass(3, 10, 0.0625f);
  map->setTile(0, 1, TileStone, 0);  // cells 0..7 of row 11 are solid
  // Two piles are equally deep. The one at 20/11 has key 11 * 64 + 20 = 724 and comes before the
  // one at 3/10 with key 643.
  EXPECT_EQ(ca->debugDump(-5, 0, 0),
            "snow 2.0 cells at 9/12 (tile 1/1)\n"
            "snow 1.0 cells at 20/11 (tile 2/1)\n"
            "snow 1.0 cells at 3/10 (tile 0/1)\n"
            "snow 0.5 cells at 30/47 (tile 3/5)\n");
  // The last two arguments are columns here, both included, but the lines follow the key, so x=20
  // in row 11 comes before x=9 in row 12. "below" is the kind of the cell underneath: 1 for the
  // stone, 0 for open, and -1 below the last row, where there is no cell.
  EXPECT_EQ(ca->debugDump(-6, 3, 30),
            "x=3 base=10 depth=1.00 water=0.062 below=1\n"
            "x=20 base=11 depth=1.00 water=0.000 below=0\n"
            "x=9 base=12 depth=2.00 water=0.000 below=0\n"
            "x=30 base=47 depth=0.50 water=0.000 below=-1\n");
  EXPECT_EQ(ca->debugDump(-6, 4, 19), "x=9 base=12 depth=2.00 water=0.000 below=0\n");
}

TEST_F(Probe, DeepestSnowListsTwelvePiles) {
  // The depths repeat as 0.125, 0.25, 0.375 and 0.5. Five piles have the greatest depth, at
  // columns 3, 7, 11, 15 and 19, and the largest key puts column 19 first. Eight of the twenty
  // piles are left out.
  for (int i = 0; i < 20; ++i) tn::test::SnowOf(ca->snowIce).piles[20 * ca->core.gridWidth() + i] = 0.125 * (i % 4 + 1);
  const std::string text = ca->debugDump(-5, 0, 0);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
  EXPECT_EQ(text.rfind("snow 2.0 cells at 19/20 (tile 2/2)\n", 0), 0u) << "equal depths: larger key first";
}

// Cells 9/9 and 21/30 are equally low, and the first in row order is reported. The sum is -0.001 -
// 0.0005 - 0.001 = -0.0025. Ground is 1 because cell 9/9 lies in the stone tile, so solid cells
// are searched too.
TEST_F(Probe, NegativeCellsForMinusOneAndEveryModeBelowMinusSix) {
  const std::string none = "negative cells: 0, sum 0.000e+00, lowest 0.000e+00 at 0/0 (ground 0)\n";
  EXPECT_EQ(ca->debugDump(-1, 0, 0), none);
  EXPECT_EQ(ca->debugDump(-7, 0, 0), none);
  map->setTile(1, 1, TileStone, 0);
  setMass(9, 9, -0.001f);
  setMass(20, 30, -0.0005f);
  setMass(21, 30, -0.001f);
  // The smallest 32-bit integer is written as a subtraction, because 2147483648 does not fit an
  // int before the minus sign applies.
  EXPECT_EQ(ca->debugDump(-2147483647 - 1, 0, 0),
            "negative cells: 3, sum -2.500e-03, lowest -1.000e-03 at 9/9 (ground 1)\n");
}

}  // namespace
}  // namespace tn::test
