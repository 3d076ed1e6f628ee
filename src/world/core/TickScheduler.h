// Which thread of the tick does which work: the worker pool, the marked chunks in pieces, chunk lists in
// batches and chunk columns in bands. It decides only who does what, never a result.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/core/ChunkRuns.h"
#include "world/core/ColumnCosts.h"
#include "world/core/FoundCell.h"
#include "world/core/WorkerPool.h"

namespace tn {

// The chunks the tick simulates, as the scheduler is given them: a byte per chunk, chunk rows from the
// top, not 0 where the chunk is marked. The grid's size in cells clips the last chunk row and column.
struct ChunkMarking {
  const uint8_t* marked = nullptr;
  int32_t chunksPerRow = 0, chunkRows = 0;
  int32_t width = 0, height = 0;
};

// A piece of the marked chunks, a task for the tick threads: whole runs of one chunk row, whose marked
// chunks lie in the chunk columns [firstColumn, endColumn).
struct MarkedPiece {
  int32_t chunkRow = 0, firstColumn = 0, endColumn = 0, chunks = 0;
};

// The chunk column bands of one banded pass, a band a task: where they start (and the end), what a
// marked chunk of each column recently cost the pass, and what each band took in its last run.
class ColumnBands {
 public:
  int count() const { return int(starts_.size()) - 1; }
  int first(int band) const { return starts_[size_t(band)]; }
  int end(int band) const { return starts_[size_t(band) + 1]; }
  const std::vector<int32_t>& starts() const { return starts_; }
  // What a marked chunk of each column recently cost the pass, relative to the pass's mean (sized to
  // the columns by the first plan of a parallel tick).
  ColumnCosts& costs() { return costs_; }
  // Moves each band start that is not the first right, past the columns for which avoid(column) holds;
  // a band left without a column is dropped.
  template <class Avoid>
  void moveStartsOff(Avoid&& avoid) {
    size_t kept = 1;
    for (size_t i = 1; i + 1 < starts_.size(); ++i) {
      int cx = starts_[i];
      while (cx < starts_[i + 1] && avoid(cx)) ++cx;
      if (cx < starts_[i + 1]) starts_[kept++] = cx;
    }
    starts_[kept++] = starts_.back();
    starts_.resize(kept);
  }
  // Time a band spent waiting for another during its run, which is not what its columns cost.
  void waited(int band, double seconds) { seconds_[size_t(band)] -= seconds; }

 private:
  friend class TickScheduler;
  std::vector<int32_t> starts_;
  ColumnCosts costs_;
  std::vector<double> seconds_;
};

class TickScheduler {
 public:
  // Chunks a parallel tick hands out at once in inChunkBatches, and in its first batch.
  static constexpr size_t ChunkBatch = 128;
  static constexpr size_t FirstChunkBatch = 16;
  // Hooks of inChunkBatches, called on the ticking thread: launched(slot, index) for each slot of a
  // batch before its preparation starts, prepared(slot) for each once the batch is prepared.
  struct NoBatchHooks {
    template <class Slot>
    void launched(Slot&, int) {}
    template <class Slot>
    void prepared(Slot&) {}
  };

  // ---- threads ------------------------------------------------------------------------------------
  // The threads of the tick (TN_THREADS at construction) and the marked chunks from which a tick uses
  // them; tests set other values. The pool starts with the first tick that can use it. adaptWidth false
  // keeps the pool's width at every thread (tests that must see the parallel paths on a busy machine).
  void setThreads(int threads, int fromMarkedChunks = 192, bool adaptWidth = true);
  int threads() const { return threads_; }
  // The threads this tick's jobs are offered to: 1 in a serial tick; in a parallel one fewer than
  // threads() while the workers come late (the machine is busy with other work). The jobs and their
  // results stay those of threads().
  int threadsInUse() const { return parallelTick() ? (pool_ ? pool_->width() : threads_) : 1; }
  // Whether this tick spreads its phases over the worker threads: only with enough marked chunks to
  // pay for waking them (an idle or resting world never starts them), and not while the workers come
  // too late to be of use (the machine is busy): such a tick takes the single-thread path, which has
  // none of the parallel passes' bookkeeping. Decided with the marked pieces, once a tick.
  bool parallelTick() const { return threads_ > 1 && int64_t(markedChunks_) >= parallelFrom_ && !workersLate_; }
  // Calls fn(task) for every task in [0, count): on the worker threads in a parallel tick, else in order.
  template <class Fn>
  void forTasks(int count, Fn&& fn) {
    if (parallelTick()) {
      workers().run(count, fn);
    } else {
      for (int task = 0; task < count; ++task) fn(task);
    }
  }
  // The parts a list of count items is cut into, a part a task: one in a serial tick, else one per
  // perPart items, at least one and at most four a thread.
  size_t listParts(size_t count, size_t perPart) const {
    return parallelTick() ? std::clamp(count / perPart, size_t(1), size_t(4 * threads_)) : 1;
  }

  // ---- the marked chunks in pieces ------------------------------------------------------------------
  // Cuts the marked chunks into pieces and counts them, in all and per column, after a change of the
  // marking; until then the pieces, the counts and the marking they walk stay as they were. The
  // marking's bytes must stay where they are until the next plan.
  void planMarkedPieces(const ChunkMarking& marking);
  uint32_t markedChunks() const { return markedChunks_; }
  // The pieces: chunk rows from the top, runs from the left (so the pieces in this order list the runs
  // as a walk of the marked chunks meets them).
  const std::vector<MarkedPiece>& markedPieces() const { return pieces_; }
  // Calls fn(piece) for the index of every piece, a piece a task; the threads take the biggest pieces
  // first, so that no thread is left alone with a big one at the end. For work on the marked chunks
  // whose result does not depend on the order of the runs.
  template <class Fn>
  void forMarkedPieces(Fn&& fn) {
    forTasks(int(piecesByWork_.size()), [&](int task) { fn(int(piecesByWork_[size_t(task)])); });
  }
  // Calls fn(chunk) for every marked chunk of the piece, from the left.
  template <class Fn>
  void forEachChunkOf(const MarkedPiece& piece, Fn&& fn) const {
    const int row = piece.chunkRow * marking_.chunksPerRow;
    const int end = row + piece.endColumn;
    for (int c = NextNonZero(marking_.marked, row + piece.firstColumn, end); c < end;
         c = NextNonZero(marking_.marked, c + 1, end))
      fn(c);
  }
  // Calls fn(y, x0, x1) for every cell row of every marked run, a piece of the marked chunks a task on
  // the tick threads: for work on a row's segment that touches only that segment.
  template <class Fn>
  void forEachMarkedRowOnThreads(Fn&& fn) {
    forEachMarkedRowOfPieces([&](int, int y, int x0, int x1) { fn(y, x0, x1); });
  }
  // The same, with the index of the piece: fn(piece, y, x0, x1). Within a piece: runs from the left,
  // the rows of each from the top.
  template <class Fn>
  void forEachMarkedRowOfPieces(Fn&& fn) {
    forMarkedPieces([&](int p) {
      const MarkedPiece& piece = pieces_[size_t(p)];
      const int cy = piece.chunkRow;
      const int yEnd = std::min(marking_.height, kChunkCells * cy + kChunkCells);
      ForEachRunInColumns(marking_.marked + size_t(cy) * size_t(marking_.chunksPerRow), piece.firstColumn,
                          piece.endColumn, marking_.width, [&](int x0, int x1) {
                            for (int y = kChunkCells * cy; y < yEnd; ++y) fn(p, y, x0, x1);
                          });
    });
  }
  // Searches the marked rows, a piece of them a task on the tick threads: find(y, x0, x1, found)
  // appends the cells of row y's segment [x0, x1) that it finds (it may only read). Then calls
  // apply(column, row) for each on this thread in the order of one scan of the marked rows (chunk rows
  // from the top, runs from the left, rows from the top): for passes where acting on a cell never
  // changes the search's verdict on a cell found after it.
  template <class Find, class Apply>
  void findThenApply(Find&& find, Apply&& apply) {
    const size_t pieces = pieces_.size();
    if (foundCells_.size() < pieces) foundCells_.resize(pieces);  // never shrinks: the lists keep their room
    for (size_t p = 0; p < pieces; ++p) foundCells_[p].clear();
    forEachMarkedRowOfPieces([&](int piece, int y, int x0, int x1) { find(y, x0, x1, foundCells_[size_t(piece)]); });
    for (size_t p = 0; p < pieces; ++p) {
      for (const FoundCell cell : foundCells_[p]) apply(cell.column, cell.row);
    }
  }

  // ---- chunk lists in batches -----------------------------------------------------------------------
  // Works through a list of chunks in batches: prepare(slot, index) for each chunk of a batch, with the
  // slot's key set to the chunk (on the tick threads in a parallel tick, so it may touch only that
  // chunk and its slot), then finish(slot) for each on this thread in the list's order. In a parallel
  // tick the threads prepare the next batch while this thread finishes the one before (the slots are
  // two batches), so finish may touch no chunk of a later batch unless it first waits for that chunk's
  // preparation (as the dirt transport does through its hooks). The keys of a batch are read when it
  // starts; finish may append to the list. The first batch is small, so that this thread need not wait
  // long before it finishes chunks; the batches double from there up to a whole one.
  template <class Slot, class Prepare, class Finish, class Hooks = NoBatchHooks>
  void inChunkBatches(const std::vector<int32_t>& chunks, std::vector<Slot>& slots, Prepare&& prepare,
                      Finish&& finish, Hooks&& hooks = {});

  // ---- chunk columns in bands -----------------------------------------------------------------------
  // Splits the chunk columns into bands of about equal recent time (the marked chunks of each column
  // weighed by what they cost the pass lately): bandsPerThread a thread in a parallel tick, each
  // starting only at a column for which mayStart(column) holds; one band otherwise.
  template <class MayStart>
  void planColumnBands(ColumnBands& bands, int bandsPerThread, MayStart&& mayStart) {
    bands.starts_.clear();
    bands.starts_.push_back(0);
    if (parallelTick()) {
      weighColumns(bands.costs_);
      closeBandsByShare(bands.starts_, columnWork_, int64_t(bandsPerThread) * threads_, mayStart);
    }
    bands.starts_.push_back(marking_.chunksPerRow);
  }
  void planColumnBands(ColumnBands& bands, int bandsPerThread) {
    planColumnBands(bands, bandsPerThread, [](int) { return true; });
  }
  // Calls fn(band) for every band, a band a task, timing each; then learns from the times what the
  // columns cost, for the bands of the next tick. A band may wait for the band before it: there is at
  // most one band a thread where that happens (bandsPerThread 1).
  template <class Fn>
  void runBands(ColumnBands& bands, Fn&& fn) {
    bands.seconds_.assign(size_t(bands.count()), 0.0);
    forTasks(bands.count(), [&](int band) {
      const auto start = std::chrono::steady_clock::now();
      fn(band);
      bands.seconds_[size_t(band)] += SecondsSince(start);
    });
    learnBandCosts(bands);
  }
  // Bands by a work of the pass's own: into starts, the starts of bandsPerThread bands a thread in a
  // parallel tick, each closing once it holds its share of workPerColumn (which is read only then) and
  // only before a column for which mayStart(column) holds, and the end; one band otherwise.
  template <class MayStart>
  void cutBands(std::vector<int32_t>& starts, const std::vector<int32_t>& workPerColumn, int bandsPerThread,
                MayStart&& mayStart) const {
    starts.assign(1, 0);
    if (parallelTick()) closeBandsByShare(starts, workPerColumn, int64_t(bandsPerThread) * threads_, mayStart);
    starts.push_back(marking_.chunksPerRow);
  }

 private:
  static constexpr int kChunkCells = 16;  // a chunk's side in cells

  // The pool of the tick threads, started on first use.
  WorkerPool& workers();
  // The work of each chunk column for the band cutting: its marked chunks weighed by costs.
  void weighColumns(ColumnCosts& costs);
  // After a run of the bands, each of which has its time: what a chunk of each band's columns cost.
  void learnBandCosts(ColumnBands& bands);
  // Appends to bandStarts (which holds 0) the starts of up to `bands` bands over the chunk columns: a
  // band closes once it holds its share of workPerColumn, and only before a column for which
  // mayStart(column) holds. The caller appends the end.
  template <class MayStart>
  void closeBandsByShare(std::vector<int32_t>& bandStarts, const std::vector<int32_t>& workPerColumn, int64_t bands,
                         MayStart&& mayStart) const {
    int64_t work = 0;
    for (const int32_t w : workPerColumn) work += w;
    int64_t seen = 0;
    for (int cx = 0; work > 0 && cx + 1 < marking_.chunksPerRow; ++cx) {
      seen += workPerColumn[size_t(cx)];
      const int64_t next = int64_t(bandStarts.size());
      if (next < bands && seen * bands >= next * work && mayStart(cx + 1)) bandStarts.push_back(cx + 1);
    }
  }

  int32_t threads_ = TickThreadsSetting();
  int32_t parallelFrom_ = 192;
  std::unique_ptr<WorkerPool> pool_;
  bool adaptWidth_ = true;            // false: the pool offers every job to every thread
  bool workersLate_ = false;          // this tick goes to one thread: the pool offers its jobs to none
  ChunkMarking marking_;              // the marking the pieces were cut from
  uint32_t markedChunks_ = 0;
  std::vector<int32_t> markedPerColumn_;  // marked chunks per chunk column
  std::vector<MarkedPiece> pieces_;
  std::vector<int32_t> piecesByWork_;     // indices into pieces_, the biggest piece first
  std::vector<std::vector<FoundCell>> foundCells_;  // per piece: what findThenApply's search found
  std::vector<int32_t> columnWork_;       // the work of each chunk column for the band cutting
};

template <class Slot, class Prepare, class Finish, class Hooks>
void TickScheduler::inChunkBatches(const std::vector<int32_t>& chunks, std::vector<Slot>& slots, Prepare&& prepare,
                                   Finish&& finish, Hooks&& hooks) {
  if (!parallelTick()) {
    if (slots.empty()) slots.resize(1);
    for (size_t n = 0; n < chunks.size(); ++n) {
      slots[0].key = chunks[n];
      hooks.launched(slots[0], 0);
      prepare(slots[0], 0);
      hooks.prepared(slots[0]);
      finish(slots[0]);
    }
    return;
  }
  const size_t batch = ChunkBatch;
  if (slots.size() < 2 * batch) slots.resize(2 * batch);
  WorkerPool& pool = workers();
  size_t preparing = 0;  // the first slot of the batch the threads prepare
  auto task = [&](int j) { prepare(slots[preparing + size_t(j)], int(preparing + size_t(j))); };
  auto launch = [&](size_t from, size_t count, size_t at) {
    preparing = at;
    for (size_t j = 0; j < count; ++j) {
      slots[at + j].key = chunks[from + j];
      hooks.launched(slots[at + j], int(at + j));
    }
    pool.begin(int(count), task);
  };
  size_t limit = FirstChunkBatch;
  size_t first = 0;
  size_t count = std::min(limit, chunks.size());
  if (count > 0) launch(first, count, 0);
  while (count > 0) {
    limit = std::min(2 * limit, batch);
    pool.join();
    const size_t current = preparing;
    for (size_t j = 0; j < count; ++j) hooks.prepared(slots[current + j]);
    // The next batch is what the list holds now; chunks that join while this one is finished follow.
    const size_t next = first + count;
    size_t nextCount = std::min(limit, chunks.size() - next);
    if (nextCount > 0) launch(next, nextCount, batch - current);
    for (size_t j = 0; j < count; ++j) finish(slots[current + j]);
    if (nextCount == 0) {
      nextCount = std::min(limit, chunks.size() - next);
      if (nextCount > 0) launch(next, nextCount, batch - current);
    }
    first = next;
    count = nextCount;
  }
}

}  // namespace tn
