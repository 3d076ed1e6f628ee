// One pass of the refresh thread: the visible cells painted at 2 x 2 pixels a cell into a snapshot buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/paint/RenderSnapshot.h"
#include "world/core/SimulationViews.h"

class CA;
class Map;
struct Canvas;

// The painter keeps what the refresh thread carries from pass to pass: copies of the simulation's
// published lists with their versions, and flat grids over the visible cell rectangle.
class RefreshPainter {
 public:
  // Paints the frame for the view into the buffer, whose capacity holds view.width x view.height
  // pixels: cells, animals (slot 13) and drops. solidOverlay shows solid cells in translucent red.
  void paint(CA& ca, const Map& map, Canvas& buffer, const RenderView& view, bool solidOverlay);
  // Performance counter taken when the cells were done, for the pass statistics.
  uint64_t cellsEndCounter() const { return cellsEnd_; }

  // The visible cell rectangle of the last pass, inclusive; x0 = -1 before the first pass.
  int32_t x0() const { return x0_; }
  int32_t y0() const { return y0_; }
  int32_t x1() const { return x1_; }
  int32_t y1() const { return y1_; }

 private:
  void stampTrails();
  void markSnow(CA& ca);
  void markDirt(CA& ca);
  void markTemperature(CA& ca, const Map& map);
  void paintCells(CA& ca, const Map& map, Canvas& buffer, bool solidOverlay);
  void paintDrops(Canvas& buffer);
  void plotDropPoint(Canvas& buffer, double x, double y, uint32_t colour) const;
  size_t gridIndex(int32_t x, int32_t y) const { return size_t(y - y0_) * size_t(w_) + size_t(x - x0_); }
  bool inRect(int32_t x, int32_t y) const { return x >= x0_ && x <= x1_ && y >= y0_ && y <= y1_; }

  std::vector<FallingDropView> drops_;
  std::vector<SnowPileView> snow_;
  int snowVersion_ = 0;
  std::vector<DirtOverlayCell> dirt_;
  int dirtVersion_ = 0;
  std::vector<int32_t> temperatureChunks_;
  std::vector<uint8_t> temperatureBytes_;
  int temperatureVersion_ = 0;
  bool temperatureOn_ = false;

  RenderView view_;
  int32_t x0_ = -1, y0_ = -1, x1_ = -1, y1_ = -1;
  int32_t w_ = 0, h_ = 0;  // cells of the rectangle
  std::vector<uint32_t> trailStamps_;
  std::vector<uint8_t> snowMarks_;
  std::vector<uint32_t> dirtMarks_;
  std::vector<uint8_t> temperatureMarks_;
  uint32_t passCounter_ = 2;
  uint64_t cellsEnd_ = 0;
};
