// Binning the map drawing into blocks, comparing two drawings block by block, redrawing one block.
#include "ui/paint/TileDrawBlocks.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {
// The blocks a rectangle touches, clipped to the grid; empty when it lies outside the area.
struct BlockSpan {
  int firstColumn, lastColumn, firstRow, lastRow;
  bool empty() const { return firstColumn > lastColumn || firstRow > lastRow; }
};

BlockSpan Touched(const SDL_Rect& bounds, const SDL_Rect& area, int columns, int rows) {
  constexpr int side = TileDrawBlocks::BlockSide;
  // A span whose last index is below its first is the empty one: loops over it run zero times.
  if (bounds.w <= 0 || bounds.h <= 0) return {0, -1, 0, -1};
  const int left = bounds.x - area.x, top = bounds.y - area.y;
  // The right and bottom edges are inclusive: a copy 64 wide at left 0 ends at 63 and stays in
  // column 0, where an end of 64 would also claim column 1.
  const int right = left + bounds.w - 1, bottom = top + bounds.h - 1;
  // Must come before the divisions, which round towards zero: a right edge of -1 would give -1 /
  // 64 = 0 and put a copy outside the area into column 0.
  if (right < 0 || bottom < 0 || left >= area.w || top >= area.h) return {0, -1, 0, -1};
  return {std::max(0, left) / side, std::min(columns - 1, right / side), std::max(0, top) / side,
          std::min(rows - 1, bottom / side)};
}

template <typename Visit>
void ForEachTouched(const TileDrawList& list, const SDL_Rect& area, int columns, int rows, Visit visit) {
  const std::vector<TileDraw>& draws = list.draws();
  for (size_t i = 0; i < draws.size(); ++i) {
    const BlockSpan span = Touched(TileDrawBounds(draws[i]), area, columns, rows);
    for (int row = span.firstRow; row <= span.lastRow; ++row)
      for (int column = span.firstColumn; column <= span.lastColumn; ++column)
        visit(row * columns + column, uint32_t(i));
  }
}
}  // namespace

// A tinted copy is replayed with SDL_RenderCopy, which does not turn it, so its angle is ignored
// here too.
SDL_Rect TileDrawBounds(const TileDraw& draw) {
  const SDL_Rect& d = draw.destination;
  if (draw.tinted || draw.angle % 360 == 0) return d;
  const int cx = d.x + draw.centre.x, cy = d.y + draw.centre.y;
  // The farthest corner from the centre bounds every rotation. A 16 x 16 copy turned about (8, 8)
  // has a radius of 11.3, so r = 12 + 1 = 13 and the square is 26 a side.
  double radius = 0;
  for (int x : {d.x, d.x + d.w})
    for (int y : {d.y, d.y + d.h}) radius = std::max(radius, std::hypot(double(x - cx), double(y - cy)));
  // One pixel more for the rasteriser's rounding of the turned corners.
  const int r = int(std::ceil(radius)) + 1;
  return {cx - r, cy - r, 2 * r, 2 * r};
}

void TileDrawBlocks::bin(const TileDrawList& list, const SDL_Rect& area) {
  area_ = area;
  // Rounds up, so a partial block at the edge counts: a width of 100 gives 163 / 64 = 2 columns.
  columns_ = std::max(0, (area.w + BlockSide - 1) / BlockSide);
  rows_ = std::max(0, (area.h + BlockSide - 1) / BlockSide);
  starts_.assign(size_t(blockCount()) + 1, 0);
  // Each count goes one slot past its block, so the running sum leaves every block's start in its
  // own slot: counts 2, 0, 3 become starts 0, 2, 2, 5.
  ForEachTouched(list, area_, columns_, rows_, [this](int block, uint32_t) { ++starts_[size_t(block) + 1]; });
  for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
  indices_.resize(starts_.back());
  // Filled in drawing order: each block's next free slot walks up from its start.
  std::vector<uint32_t>& next = scratch_;
  next.assign(starts_.begin(), starts_.end() - 1);
  ForEachTouched(list, area_, columns_, rows_, [this, &next](int block, uint32_t index) {
    indices_[next[size_t(block)]++] = index;
  });
}

SDL_Rect TileDrawBlocks::blockRect(int block) const {
  const int x = (block % columns_) * BlockSide, y = (block / columns_) * BlockSide;
  return {area_.x + x, area_.y + y, std::min(BlockSide, area_.w - x), std::min(BlockSide, area_.h - y)};
}

std::span<const uint32_t> TileDrawBlocks::block(int block) const {
  const size_t start = starts_[size_t(block)], end = starts_[size_t(block) + 1];
  return {indices_.data() + start, end - start};
}

// Each list must be unchanged since its bin() call, because the blocks hold indices into it. The
// copies are compared, not the indices, so a copy added elsewhere in the list does not mark this
// block.
void ChangedTileBlocks(const TileDrawList& before, const TileDrawBlocks& beforeBlocks, const TileDrawList& now,
                       const TileDrawBlocks& nowBlocks, std::vector<int>& changed) {
  changed.clear();
  if (!SDL_RectEquals(&beforeBlocks.area(), &nowBlocks.area())) {
    for (int block = 0; block < nowBlocks.blockCount(); ++block) changed.push_back(block);
    return;
  }
  for (int block = 0; block < nowBlocks.blockCount(); ++block) {
    const std::span<const uint32_t> a = beforeBlocks.block(block), b = nowBlocks.block(block);
    bool same = a.size() == b.size();
    for (size_t i = 0; same && i < a.size(); ++i) same = before.draws()[a[i]] == now.draws()[b[i]];
    if (!same) changed.push_back(block);
  }
}

void RedrawTileBlock(SDL_Renderer* renderer, const TileDrawList& list, const TileDrawBlocks& blocks, int block) {
  const SDL_Rect rect = blocks.blockRect(block);
  // Copies may reach into neighbouring blocks that are not being redrawn; without the clip they
  // would be blended there a second time.
  SDL_RenderSetClipRect(renderer, &rect);
  SDL_RenderFillRect(renderer, &rect);
  for (uint32_t index : blocks.block(block)) ReplayTileDraw(renderer, list.draws()[index]);
  SDL_RenderSetClipRect(renderer, nullptr);
}
