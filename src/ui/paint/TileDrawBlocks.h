// The map drawing binned into square blocks of the drawn area, to find and redraw only what changed.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ui/paint/TileDrawList.h"

struct SDL_Renderer;

// The pixels a copy can touch: its destination, or for a rotated copy a square around the centre
// that holds every rotation of it.
SDL_Rect TileDrawBounds(const TileDraw& draw);

// For each block of an area, the indices of the copies of a list that touch it, in drawing order.
class TileDrawBlocks {
 public:
  static constexpr int BlockSide = 64;

  // Bins the list's copies; the buffers are kept, so a frame of the same size allocates nothing.
  void bin(const TileDrawList& list, const SDL_Rect& area);
  const SDL_Rect& area() const { return area_; }
  int blockCount() const { return columns_ * rows_; }
  SDL_Rect blockRect(int block) const;
  std::span<const uint32_t> block(int block) const;

 private:
  SDL_Rect area_{0, 0, 0, 0};
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint32_t> starts_;  // blockCount() + 1 offsets into indices_
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> scratch_;  // each block's next free slot while binning
};

// The blocks whose pixels differ between two drawings of the same area: those where the copies
// touching them differ in number, order or any field; every block when the bins cover other areas.
void ChangedTileBlocks(const TileDrawList& before, const TileDrawBlocks& beforeBlocks, const TileDrawList& now,
                       const TileDrawBlocks& nowBlocks, std::vector<int>& changed);

// Redraws one block of the target: clipped to it, fills it with the renderer's draw colour and blend
// mode (the background, unblended) and replays the copies that touch it, so its pixels come out as a whole replay makes them.
void RedrawTileBlock(SDL_Renderer* renderer, const TileDrawList& list, const TileDrawBlocks& blocks, int block);
