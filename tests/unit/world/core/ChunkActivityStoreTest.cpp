// The chunk activity alone: where a move is booked, and which chunks a tick marks.
#include <gtest/gtest.h>

#include <vector>

#include "world/core/ChunkActivity.h"

namespace {

using namespace tn;

struct BookedMove {
  const char* name;
  int toX, toY;
  int toChunk;   // -1: the move stays in the chunk
  int fromEdge;  // the slot of the source chunk's edge flux
};

TEST(ChunkActivityStore, AMoveIsBookedToBothChunksAndTheEdgeItCrosses) {
  const BookedMove moves[] = {
      {"inside", 21, 20, -1, 0},
      {"right", 32, 20, 5, EdgeIndexRight},
      {"left", 15, 20, 3, EdgeIndexLeft},
      {"down", 20, 32, 7, EdgeIndexBottom},
      {"up", 20, 15, 1, EdgeIndexTop},
  };
  for (const BookedMove& m : moves) {
    SCOPED_TRACE(m.name);
    ChunkActivity chunks;
    chunks.allocate(40, 40);  // 3 x 3 chunks, the last row and column clipped
    ASSERT_EQ(chunks.indexOfCell(20, 20), 4);
    chunks.bookMove(20, 20, m.toX, m.toY, -0.25f);
    EXPECT_EQ(chunks.maxFlux[4], 0.25f);
    int booked = 0;  // edge flux slots written
    for (float f : chunks.edgeFlux) booked += f != 0.0f ? 1 : 0;
    if (m.toChunk < 0) {
      EXPECT_EQ(booked, 0);
      continue;
    }
    EXPECT_EQ(chunks.maxFlux[size_t(m.toChunk)], 0.25f);
    EXPECT_EQ(booked, 2);
    EXPECT_EQ(chunks.edgeFlux[4 * 4 + size_t(m.fromEdge)], -0.25f);
    EXPECT_EQ(chunks.edgeFlux[4 * size_t(m.toChunk) + size_t(OppositeEdge(m.fromEdge))], 0.25f);
  }
}

TEST(ChunkActivityStore, MarkingTakesTheActiveChunksTheirWetEdgesAndSleepersFacingThem) {
  ChunkActivity chunks;
  chunks.allocate(64, 16);  // four chunks in a row
  chunks.wake(20, 5);       // chunk 1, every edge wet
  chunks.edges[1] = EdgeLeft;
  chunks.state[3] = ChunkSleeping;
  chunks.edges[3] = EdgeLeft;  // water on the edge it shares with chunk 2
  chunks.wake(70, 5);          // outside the grid: nothing
  chunks.wake(-1, 5);
  chunks.maxFlux[0] = 1.0f;
  chunks.mark();
  EXPECT_EQ(chunks.marks, (std::vector<uint8_t>{1, 1, 0, 0}));
  EXPECT_EQ(chunks.maxFlux[0], 0.0f);
  EXPECT_EQ(chunks.activeCount, 1u);
  EXPECT_EQ(chunks.sleepingCount, 1u);

  chunks.state[2] = ChunkActive;
  chunks.edges[2] = 0;
  chunks.mark();
  EXPECT_EQ(chunks.marks, (std::vector<uint8_t>{1, 1, 1, 1}));  // the sleeper faces an active chunk
  EXPECT_EQ(chunks.activeCount, 2u);

  chunks.rearm(50, 3);
  EXPECT_EQ(chunks.state[3], ChunkActive);
  EXPECT_EQ(chunks.edges[3], EdgeLeft);  // rearming keeps the edges, waking sets them all
}

}  // namespace
