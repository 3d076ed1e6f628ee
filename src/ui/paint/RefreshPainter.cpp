// The refresh pass: marks spread into flat grids, then every visible cell, the animals and the drops.
#include "ui/paint/RefreshPainter.h"

#include <SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "ui/paint/RefreshColours.h"
#include "util/Canvas.h"
#include "util/RelaxedAccess.h"

namespace {
// Paints the visible cells into a pixel buffer, two by two pixels a cell. Each pass copies the
// drops, spreads trails, snow, dirt and temperature into grids covering the visible cell
// rectangle, and then resolves each cell from those grids and the live map layers. The grids share
// gridIndex and the rectangle set in paint, so that must be settled before any marking. Animals go
// over the finished cells, and falling drops last, filling only empty pixels.
constexpr uint32_t kSolidOverlay = PackRgba(255, 0, 0, 144);
constexpr uint32_t kStreamTrail = PackRgba(26, 120, 240, 255);
constexpr uint8_t kNoTemperature = 255;
constexpr int kTemperatureChunk = 16;
constexpr int kChunkBytes = kTemperatureChunk * kTemperatureChunk;
constexpr uint8_t kOpenCell = 0;
constexpr uint8_t kIceCell = 2;
// The cells a side of the tiles the homes, fungi and plants are looked up by.
constexpr int32_t kVegetationTile = 8;

// The cell layers are read while the water thread ticks; a pass may mix values of two ticks.
uint8_t LiveCellKind(const uint8_t* kinds, size_t index) { return tn::LoadRelaxed(kinds[index]); }
bool LiveWetFlag(const uint8_t* wetFlags, size_t index) { return tn::LoadRelaxed(wetFlags[index]) != 0; }

template <class T>
void Reset(std::vector<T>& grid, size_t size, T value) {
  grid.assign(size, value);  // keeps the allocation while the rectangle does not grow
}
}  // namespace

void RefreshPainter::paint(CA& ca, const Map& map, Canvas& buffer, const RenderView& view, bool solidOverlay) {
  view_ = view;
  const int32_t w = view.width, h = view.height;
  // A new size changes the pitch, so old pixels would land in wrong places and are cleared. Only
  // the two sizes change here; the pixel memory must already hold w * h values.
  if (int32_t(buffer.width) != w || int32_t(buffer.height) != h) {
    buffer.width = uint32_t(w);
    buffer.height = uint32_t(h);
    std::fill_n(buffer.pixels, size_t(w) * size_t(h), 0u);
  }
  // A cell is two pixels wide, hence the halving. x1 and y1 are inclusive and can lie one cell
  // past the view: width 640 from origin 0 gives 320, while paintCells stops at 319.
  const int32_t x0 = view.originX / 2, y0 = view.originY / 2;
  const int32_t x1 = std::min(x0 + w / 2, map.cellWidth - 1);
  const int32_t y1 = std::min(y0 + h / 2, map.cellHeight - 1);

  ca.publishScenes();
  ca.copyRainDrops(drops_);

  // Trail stamps are the one grid carried from pass to pass. Their indexes depend on the
  // rectangle, so they are dropped when it moves or changes size.
  if (x0 != x0_ || y0 != y0_ || x1 - x0 + 1 != w_ || y1 - y0 + 1 != h_) {
    x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
    w_ = std::max(0, x1 - x0 + 1);
    h_ = std::max(0, y1 - y0 + 1);
    trailStamps_.assign(size_t(w_) * size_t(h_), 0u);
  }
  // Advanced before stamping, so trails of this pass can be told from older ones without clearing
  // the grid.
  ++passCounter_;
  stampTrails();
  markSnow(ca);
  markDirt(ca);
  markTemperature(ca, map);
  paintCells(ca, map, buffer, solidOverlay);
  cellsEnd_ = SDL_GetPerformanceCounter();
  // The sprites get the origin of the first painted cell, 2 * x0, to line up with the cells.
  ca.paintSprites(buffer.pixels, w, h, 2 * x0, 2 * y0);
  paintDrops(buffer);
}

void RefreshPainter::stampTrails() {
  for (const FallingDropView& drop : drops_) {
    if (!drop.stream) continue;
    const double fall = std::max(double(drop.vy), 1.0);
    // The trail is four rows per unit of speed but never reaches above the row where the stream
    // began.
    const double f = std::min(double(drop.y) - double(drop.startRow), 4 * fall);
    // A stream that has not fallen yet marks just its own cell.
    if (f <= 0) {
      const int32_t x = int32_t(std::floor(drop.x)), y = int32_t(std::floor(drop.y));
      if (inRect(x, y)) trailStamps_[gridIndex(x, y)] = passCounter_;
      continue;
    }
    // The extra point keeps the spacing below one row, so no row is skipped: a length of 3.2 gives
    // 5 points 0.64 apart.
    const int n = int(std::ceil(f)) + 1;
    for (int i = 0; i < n; ++i) {
      const double part = double(i) / n;
      // Walks back along the path, moving sideways by vx / fall for each row up.
      const int32_t x = int32_t(std::floor(drop.x - part * f * drop.vx / fall));
      const int32_t y = int32_t(std::floor(drop.y - part * f));
      if (inRect(x, y)) trailStamps_[gridIndex(x, y)] = passCounter_;
    }
  }
}

void RefreshPainter::markSnow(CA& ca) {
  ca.fetchSnow(snow_, snowVersion_);
  Reset(snowMarks_, size_t(w_) * size_t(h_), uint8_t(0));
  for (const SnowPileView& pile : snow_) {
    // Piles lower than a quarter cell stay invisible.
    if (pile.column < x0_ || pile.column > x1_ || pile.height < 0.25f) continue;
    // Any pile that is shown covers at least one cell; a height of 2.6 covers three, from pile.row
    // upwards, and the highest gets mark 2.
    const int k = std::max(1, int(std::lround(pile.height)));
    for (int j = 0; j < k; ++j) {
      const int32_t row = pile.row - j;
      // Rows only go up from here, so the first one above the rectangle ends the pile. Rows below
      // it are skipped but still counted, which keeps the top mark in the right place.
      if (row < y0_) break;
      if (row <= y1_) snowMarks_[gridIndex(pile.column, row)] = j == k - 1 ? 2 : 1;
    }
  }
}

void RefreshPainter::markDirt(CA& ca) {
  ca.fetchDirtOverlay(dirt_, dirtVersion_);
  // Rebuilt in full each pass, so cells whose dirt is gone do not keep an old mark.
  Reset(dirtMarks_, size_t(w_) * size_t(h_), 0u);
  for (const DirtOverlayCell& cell : dirt_)
    if (inRect(cell.column, cell.row)) dirtMarks_[gridIndex(cell.column, cell.row)] = PackDirtMark(cell);
}

void RefreshPainter::markTemperature(CA& ca, const Map& map) {
  temperatureOn_ = ca.temperatureViewOn();
  // The grid keeps its old content while the view is off; paintCells reads it only when
  // temperatureOn_ is set.
  if (!temperatureOn_) return;
  ca.fetchTemperatureView(temperatureChunks_, temperatureBytes_, temperatureVersion_);
  Reset(temperatureMarks_, size_t(w_) * size_t(h_), kNoTemperature);
  // Rounded up so that a partial chunk at the right edge counts: 100 cells make 7 chunks a row,
  // and chunk 9 then starts at cell (32, 16).
  const int32_t chunksPerRow = (map.cellWidth + kTemperatureChunk - 1) / kTemperatureChunk;
  if (chunksPerRow <= 0) return;
  for (size_t i = 0; i < temperatureChunks_.size(); ++i) {
    // Each listed chunk needs its full 256 bytes; if the byte list is shorter, the rest keeps the
    // no-value mark.
    if (temperatureBytes_.size() < (i + 1) * kChunkBytes) break;
    const int32_t chunk = temperatureChunks_[i];
    if (chunk < 0) continue;
    const int32_t cx = (chunk % chunksPerRow) * kTemperatureChunk, cy = (chunk / chunksPerRow) * kTemperatureChunk;
    const int32_t fromX = std::max(cx, x0_), toX = std::min(cx + kTemperatureChunk - 1, x1_);
    const int32_t fromY = std::max(cy, y0_), toY = std::min(cy + kTemperatureChunk - 1, y1_);
    for (int32_t y = fromY; y <= toY; ++y)
      for (int32_t x = fromX; x <= toX; ++x)
        temperatureMarks_[gridIndex(x, y)] = temperatureBytes_[i * kChunkBytes + size_t(y - cy) * 16 + size_t(x - cx)];
  }
}

void RefreshPainter::paintCells(CA& ca, const Map& map, Canvas& buffer, bool solidOverlay) {
  const int32_t halfW = view_.width / 2, halfH = view_.height / 2;
  const uint32_t pitch = buffer.width;
  const uint8_t* kinds = map.cellKind.data();
  const uint8_t* wet = map.wetFlags.data();
  const int32_t cellWidth = map.cellWidth, cellHeight = map.cellHeight;
  auto kindAt = [&](int32_t x, int32_t y) { return LiveCellKind(kinds, size_t(y) * size_t(cellWidth) + size_t(x)); };

  // Strips of a vegetation tile's width: the homes, fungi and plants find a tile's entries once for its
  // 64 cells instead of once a row. Every cell paints only its own four pixels, so the order shows nowhere.
  const int32_t xEnd = std::min(x1_, x0_ + halfW - 1), yEnd = std::min(y1_, y0_ + halfH - 1);
  // Rounds down to a multiple of 8, for negative values too: 13 gives 8 and -3 gives -8. The first
  // strip is then cut back to x0_.
  const int32_t firstStrip = x0_ - ((x0_ % kVegetationTile) + kVegetationTile) % kVegetationTile;
  for (int32_t strip = firstStrip; strip <= xEnd; strip += kVegetationTile) {
    const int32_t fromX = std::max(strip, x0_), toX = std::min(strip + kVegetationTile - 1, xEnd);
    for (int32_t y = yEnd; y >= y0_; --y) {
      for (int32_t x = fromX; x <= toX; ++x) {
        uint32_t* topLeft = buffer.pixels + size_t(2 * (y - y0_)) * pitch + size_t(2 * (x - x0_));
        uint32_t* pixels[4] = {topLeft, topLeft + 1, topLeft + pitch, topLeft + pitch + 1};

        uint32_t vegetation[4] = {0, 0, 0, 0};
        const int vegetationCount = ca.vegetationColorAtPixel(x, y, vegetation);
        // Vegetation on all four pixels hides whatever the cell holds, so the remaining lookups
        // are skipped.
        if (vegetationCount == 4) {
          for (int i = 0; i < 4; ++i) *pixels[i] = vegetation[i];
          continue;
        }
        const size_t index = gridIndex(x, y);
        const uint8_t kind = kindAt(x, y);
        const bool ice = kind == kIceCell;
        bool clouds = false;
        uint32_t cloud[4] = {0, 0, 0, 0};
        // The first matching case below decides the cell: ice, solid overlay, water, snow, dry
        // dirt, stream trail, then cloud. Moving a case changes what hides what, and a solid cell
        // without the overlay still runs through the later ones.
        uint32_t colour = 0;
        IceCellPlace place;
        // Counts the ice directly above, stopping at 4 cells or at row 0. The map's top counts as
        // open above, but its last row does not count as open below.
        if (ice) {
          while (place.depth < 4 && y - place.depth - 1 >= 0 && kindAt(x, y - place.depth - 1) == kIceCell) ++place.depth;
          place.openAbove = y == 0 || kindAt(x, y - 1) == kOpenCell;
          place.openBelow = y + 1 < cellHeight && kindAt(x, y + 1) == kOpenCell;
        } else if (kind != kOpenCell && solidOverlay) {
          colour = kSolidOverlay;
        } else if (LiveWetFlag(wet, size_t(y) * size_t(cellWidth) + size_t(x))) {
          colour = WaterFillColour(ca.mass(x, y), 2.0);
          const uint32_t dirt = dirtMarks_[index];
          // Only wet dirt tints water, algae first and mud over it. The temperature comes
          // afterwards, so it covers both.
          if (dirt != 0 && !DirtMarkIsDry(dirt)) colour = ApplyMudTint(ApplyAlgaeTint(colour, dirt), dirt);
          if (temperatureOn_) colour = ApplyTemperatureColour(colour, temperatureMarks_[index]);
        } else if (snowMarks_[index] != 0) {
          colour = SnowColour(x, y, snowMarks_[index]);
        } else if (dirtMarks_[index] != 0 && DirtMarkIsDry(dirtMarks_[index])) {
          colour = DryDirtColour(dirtMarks_[index]);
        } else if (trailStamps_[index] == passCounter_ || trailStamps_[index] == passCounter_ - 1) {
          // Stamps of this pass and the one before both count, so a trail lingers for one more
          // pass after the stream has moved on.
          colour = kStreamTrail;
        } else {
          clouds = ca.sampleCloudLayer(x, y, cloud);
        }

        // A cell with one colour for all its pixels is finished here; the loop below is for mixed
        // cells.
        if (vegetationCount == 0 && !ice && !clouds) {
          for (uint32_t* pixel : pixels) *pixel = colour;
          continue;
        }
        // Bit 0 of i is the right column and bit 1 the lower row. Vegetation wins over cloud and
        // ice pixel by pixel, and a vegetation value of 0 lets the cell show.
        for (int i = 0; i < 4; ++i) {
          uint32_t value = colour;
          if (vegetation[i] != 0) value = vegetation[i];
          else if (clouds) value = cloud[i];
          else if (ice) value = IcePixel(2 * x + (i & 1), 2 * y + (i >> 1), i >= 2, place);
          *pixels[i] = value;
        }
      }
    }
  }
}

void RefreshPainter::plotDropPoint(Canvas& buffer, double x, double y, uint32_t colour) const {
  if (x < x0_ || x > x1_ + 1 || y < y0_ || y > y1_ + 1) return;
  // Positions are in cells, so doubling gives pixels: x 10.6 with origin 4 lands in column 17.
  const int64_t px = int64_t(std::floor(2 * x)) - view_.originX;
  const int64_t py = int64_t(std::floor(2 * y)) - view_.originY;
  if (px < 0 || py < 0 || px >= int64_t(buffer.width) || py >= int64_t(buffer.height)) return;
  uint32_t& pixel = buffer.pixels[size_t(py) * buffer.width + size_t(px)];
  // Drops never paint over water, snow, animals or an earlier drop, since those pixels already
  // have some alpha.
  if (AlphaOf(pixel) == 0) pixel = colour;
}

void RefreshPainter::paintDrops(Canvas& buffer) {
  for (const FallingDropView& drop : drops_) {
    const double x = drop.x, y = drop.y, vx = drop.vx, vy = drop.vy;
    // Streams are already shown through their trail stamps.
    if (drop.stream) continue;
    if (drop.snow) {
      plotDropPoint(buffer, x, y, PackRgba(255, 255, 255, 235));
      // The parity of the scaled speed picks flakes that are two pixels wide; half a cell is one
      // pixel.
      if (int(1000 * vy) % 2 != 0) plotDropPoint(buffer, x + 0.5, y, PackRgba(244, 248, 255, 200));
    } else if (drop.splash) {
      plotDropPoint(buffer, x, y, PackRgba(220, 235, 255, 210));
    } else if (drop.hanging) {
      plotDropPoint(buffer, x, y - 0.25, PackRgba(60, 140, 240, 200));
      plotDropPoint(buffer, x, y + 0.25, PackRgba(26, 120, 240, 230));
    } else if (vy != 0) {
      // The streak grows with the speed and has about two points per cell. At vy 2 it is 4.4 cells
      // long with 8 points, and alpha falls from 170 at the drop to 82 at the tail. The vy test
      // above also keeps vx / vy defined.
      const double length = std::max(1.0, 2.2 * vy);
      const int points = std::max(2, int(2 * length));
      for (int i = 0; i < points; ++i) {
        const double t = i / (2 * length);
        plotDropPoint(buffer, x - t * (vx / vy) * length, y - t * length,
                      PackRgba(192, 214, 255, uint32_t(int(170 - 110 * t))));
      }
    }
  }
}
