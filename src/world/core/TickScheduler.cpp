// The tick scheduler's threads, the cutting of the marked chunks into pieces and the learning of the bands.
#include "world/core/TickScheduler.h"

#include <numeric>

namespace tn {

void TickScheduler::setThreads(int threads, int fromMarkedChunks, bool adaptWidth) {
  threads_ = std::clamp(threads, 1, 8);
  parallelFrom_ = std::max(0, fromMarkedChunks);
  workersLate_ = false;
  if (pool_ && (pool_->threads() != threads_ || adaptWidth_ != adaptWidth)) pool_.reset();
  adaptWidth_ = adaptWidth;
}

WorkerPool& TickScheduler::workers() {
  if (!pool_) {
    pool_ = std::make_unique<WorkerPool>(threads_);
    if (!adaptWidth_) pool_->holdWidth();
  }
  return *pool_;
}

void TickScheduler::planMarkedPieces(const ChunkMarking& marking) {
  marking_ = marking;
  const int chunksPerRow = marking.chunksPerRow;
  markedPerColumn_.assign(size_t(chunksPerRow), 0);
  uint32_t marked = 0;
  ForEachNonZero(marking.marked, chunksPerRow * marking.chunkRows, [&](int chunk) {
    ++markedPerColumn_[size_t(chunk % chunksPerRow)];
    ++marked;
  });
  markedChunks_ = marked;
  // A tick the pool would offer to no worker goes to one thread; the pool still counts it towards
  // trying more threads again.
  workersLate_ = false;
  if (pool_ && parallelTick() && pool_->width() == 1) {
    workersLate_ = true;
    pool_->passOver();
  }
  // About four pieces a thread, so that the threads even out what the pieces cost; a piece closes at
  // the end of a run, so a long run is one piece.
  const int32_t pieceChunks = std::max(int32_t(8), int32_t(marked) / (4 * std::max(1, threads_)));
  pieces_.clear();
  for (int cy = 0; cy < marking.chunkRows; ++cy) {
    const uint8_t* active = marking.marked + size_t(cy) * size_t(chunksPerRow);
    MarkedPiece piece;
    piece.chunkRow = cy;
    for (int c = NextNonZero(active, 0, chunksPerRow); c < chunksPerRow;) {
      int end = c;
      while (end < chunksPerRow && active[end]) ++end;
      if (piece.chunks == 0) piece.firstColumn = c;
      piece.endColumn = end;
      piece.chunks += end - c;
      if (piece.chunks >= pieceChunks) {
        pieces_.push_back(piece);
        piece.chunks = 0;
      }
      c = NextNonZero(active, end, chunksPerRow);
    }
    if (piece.chunks > 0) pieces_.push_back(piece);
  }
  piecesByWork_.resize(pieces_.size());
  std::iota(piecesByWork_.begin(), piecesByWork_.end(), 0);
  std::sort(piecesByWork_.begin(), piecesByWork_.end(), [this](int32_t a, int32_t b) {
    const int32_t workA = pieces_[size_t(a)].chunks, workB = pieces_[size_t(b)].chunks;
    return workA != workB ? workA > workB : a < b;
  });
}

void TickScheduler::weighColumns(ColumnCosts& costs) {
  if (costs.columns() != marking_.chunksPerRow) costs.resize(marking_.chunksPerRow);
  costs.weigh(markedPerColumn_, columnWork_);
}

void TickScheduler::learnBandCosts(ColumnBands& bands) {
  const std::vector<int32_t>& starts = bands.starts_;
  const std::vector<double>& seconds = bands.seconds_;
  const size_t count = starts.size() - 1;
  if (count < 2 || seconds.size() != count || bands.costs_.columns() != marking_.chunksPerRow) return;
  double total = 0.0;
  for (size_t b = 0; b < count; ++b) total += seconds[b];
  for (size_t b = 0; b < count; ++b) {
    int32_t marked = 0;
    for (int c = starts[b]; c < starts[b + 1]; ++c) marked += markedPerColumn_[size_t(c)];
    bands.costs_.learn(starts[b], starts[b + 1], marked, seconds[b], total, int64_t(markedChunks_));
  }
}

}  // namespace tn
