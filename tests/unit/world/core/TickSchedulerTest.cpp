// The tick scheduler on a marking of its own: pieces of whole runs, rows and chunks handed out once each,
// found cells applied in scan order, and bands cut by share, by recent cost and around columns to avoid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "world/core/TickScheduler.h"

namespace {

using tn::ChunkMarking;
using tn::ColumnBands;
using tn::TickScheduler;

// A grid of width x height cells and its chunk marking, nothing marked yet.
struct Marking {
  Marking(int width, int height)
      : chunksPerRow((width + 15) / 16), chunkRows((height + 15) / 16), width(width), height(height),
        bytes(size_t(chunksPerRow * chunkRows), 0) {}
  void mark(int row, int first, int end) {
    for (int c = first; c < end; ++c) bytes[size_t(row * chunksPerRow + c)] = 1;
  }
  ChunkMarking view() const { return {bytes.data(), chunksPerRow, chunkRows, width, height}; }
  int chunksPerRow, chunkRows, width, height;
  std::vector<uint8_t> bytes;
};

TEST(TickScheduler, MarkedPiecesHoldWholeRunsTheBiggestTakenFirstAndEveryRowSegmentOnce) {
  Marking m(640, 32);  // 40 x 2 chunks
  // Row 0: runs of 5, 4 and 1 chunks; row 1: a run of 20 and one of 2. A piece closes at the end of
  // the run that brings it to 8 chunks (the least a piece holds, with 32 marked chunks).
  m.mark(0, 0, 5), m.mark(0, 6, 10), m.mark(0, 12, 13), m.mark(1, 0, 20), m.mark(1, 25, 27);
  TickScheduler scheduler;
  scheduler.setThreads(1, 1);
  scheduler.planMarkedPieces(m.view());
  EXPECT_EQ(scheduler.markedChunks(), 32u);
  std::vector<std::array<int, 4>> pieces;
  for (const tn::MarkedPiece& p : scheduler.markedPieces()) pieces.push_back({p.chunkRow, p.firstColumn, p.endColumn, p.chunks});
  EXPECT_EQ(pieces, (std::vector<std::array<int, 4>>{{0, 0, 10, 9}, {0, 12, 13, 1}, {1, 0, 20, 20}, {1, 25, 27, 2}}));
  // Every row of every run once, whole.
  std::vector<std::array<int, 3>> expected;
  for (int y = 0; y < 16; ++y)
    for (const auto& [x0, x1] : {std::pair{0, 80}, {96, 160}, {192, 208}}) expected.push_back({y, x0, x1});
  for (int y = 16; y < 32; ++y)
    for (const auto& [x0, x1] : {std::pair{0, 320}, {400, 432}}) expected.push_back({y, x0, x1});
  std::sort(expected.begin(), expected.end());
  for (const int threads : {1, 3}) {
    scheduler.setThreads(threads, 1);
    std::vector<int> taken;
    std::vector<std::array<int, 3>> segments;
    std::mutex guard;
    scheduler.forMarkedPieces([&](int piece) {
      std::lock_guard lock(guard);
      taken.push_back(piece);
    });
    scheduler.forEachMarkedRowOnThreads([&](int y, int x0, int x1) {
      std::lock_guard lock(guard);
      segments.push_back({y, x0, x1});
    });
    if (threads == 1) {
      EXPECT_EQ(taken, (std::vector<int>{2, 0, 3, 1}));
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3})) << threads;
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(segments, expected) << threads;
  }
}

TEST(TickScheduler, RowsAndChunksOfThePiecesStopAtTheGridsEdge) {
  Marking m(40, 20);  // 3 x 2 chunks, the last column and row cut short
  m.mark(0, 0, 3), m.mark(1, 0, 3);
  TickScheduler scheduler;
  scheduler.setThreads(4, 1);
  scheduler.planMarkedPieces(m.view());
  std::vector<std::array<int, 3>> segments;
  std::vector<int> chunks;
  std::mutex guard;
  scheduler.forEachMarkedRowOnThreads([&](int y, int x0, int x1) {
    std::lock_guard lock(guard);
    segments.push_back({y, x0, x1});
  });
  scheduler.forMarkedPieces([&](int p) {
    scheduler.forEachChunkOf(scheduler.markedPieces()[size_t(p)], [&](int chunk) {
      std::lock_guard lock(guard);
      chunks.push_back(chunk);
    });
  });
  std::vector<std::array<int, 3>> expected;
  for (int y = 0; y < 20; ++y) expected.push_back({y, 0, 40});
  std::sort(segments.begin(), segments.end());
  EXPECT_EQ(segments, expected);
  std::sort(chunks.begin(), chunks.end());
  EXPECT_EQ(chunks, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(TickScheduler, FoundCellsAreAppliedInTheOrderOfOneScanWhateverThePieces) {
  Marking m(640, 32);
  for (int c = 0; c < 40; c += 2) m.mark(0, c, c + 1);  // twenty runs of one chunk, cut into pieces
  m.mark(1, 0, 40);                                     // one run: one piece
  // One scan: chunk rows from the top, runs from the left, the rows of each from the top.
  std::vector<std::pair<int, int>> scanned;
  for (int c = 0; c < 40; c += 2)
    for (int y = 0; y < 16; ++y) scanned.emplace_back(16 * c, y);
  for (int y = 16; y < 32; ++y) scanned.emplace_back(0, y);
  TickScheduler scheduler;
  for (const int threads : {1, 4}) {
    scheduler.setThreads(threads, 1);
    scheduler.planMarkedPieces(m.view());
    ASSERT_GE(scheduler.markedPieces().size(), 3u);
    std::vector<std::pair<int, int>> applied;
    // The first cell of every row segment, found on the threads.
    scheduler.findThenApply([](int y, int x0, int, std::vector<FoundCell>& found) { found.push_back({x0, y}); },
                            [&](int x, int y) { applied.emplace_back(x, y); });
    EXPECT_EQ(applied, scanned) << threads;
  }
}

TEST(TickScheduler, BandsFollowWhatTheirColumnsRecentlyCost) {
  Marking m(640, 32);  // 40 x 2 chunk columns and rows, all marked
  m.mark(0, 0, 40), m.mark(1, 0, 40);
  TickScheduler scheduler;
  scheduler.setThreads(2, 1);
  scheduler.planMarkedPieces(m.view());
  ColumnBands bands;
  scheduler.planColumnBands(bands, 2);
  EXPECT_EQ(bands.starts(), (std::vector<int32_t>{0, 10, 20, 30, 40}));
  // The first half of the columns has cost three times what the second half has.
  for (int tick = 0; tick < 40; ++tick) {
    bands.costs().learn(0, 20, 40, 0.003, 0.004, 80);
    bands.costs().learn(20, 40, 40, 0.001, 0.004, 80);
  }
  scheduler.planColumnBands(bands, 2);
  EXPECT_EQ(bands.starts(), (std::vector<int32_t>{0, 7, 14, 20, 40}));
  // Every band runs once, a band a task.
  std::vector<int> ran;
  std::mutex guard;
  scheduler.runBands(bands, [&](int band) {
    std::lock_guard lock(guard);
    ran.push_back(band);
  });
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST(TickScheduler, BandsStartOnlyWhereThePassAllowsAndOneBandServesASerialTick) {
  Marking m(640, 32);
  m.mark(0, 0, 40), m.mark(1, 0, 40);
  TickScheduler scheduler;
  scheduler.setThreads(2, 1);
  scheduler.planMarkedPieces(m.view());
  // A work of the pass's own, one a column: four bands of ten, each starting on a multiple of three.
  const std::vector<int32_t> work(40, 1);
  std::vector<int32_t> starts;
  scheduler.cutBands(starts, work, 2, [](int column) { return column % 3 == 0; });
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 12, 21, 30, 40}));
  // Starts moved off the columns to avoid: 10 to 13; 20 finds none before 30, and its band is dropped.
  ColumnBands bands;
  scheduler.planColumnBands(bands, 2);
  ASSERT_EQ(bands.starts(), (std::vector<int32_t>{0, 10, 20, 30, 40}));
  bands.moveStartsOff([](int column) { return (column >= 10 && column < 13) || (column >= 20 && column < 30); });
  EXPECT_EQ(bands.starts(), (std::vector<int32_t>{0, 13, 30, 40}));
  EXPECT_EQ(bands.count(), 3);
  EXPECT_EQ(bands.first(1), 13);
  EXPECT_EQ(bands.end(1), 30);
  // Below the marked chunks that pay for the threads, a tick is serial: one band, one part.
  scheduler.setThreads(2, 81);
  EXPECT_FALSE(scheduler.parallelTick());
  scheduler.cutBands(starts, work, 2, [](int) { return true; });
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 40}));
  scheduler.planColumnBands(bands, 2);
  EXPECT_EQ(bands.starts(), (std::vector<int32_t>{0, 40}));
  EXPECT_EQ(scheduler.listParts(10000, 16), 1u);
  scheduler.setThreads(2, 80);
  EXPECT_TRUE(scheduler.parallelTick());
  EXPECT_EQ(scheduler.listParts(10000, 16), 8u);  // at most four a thread
  EXPECT_EQ(scheduler.listParts(40, 16), 2u);
  EXPECT_EQ(scheduler.listParts(3, 16), 1u);
}

}  // namespace
