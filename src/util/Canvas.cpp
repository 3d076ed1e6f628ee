// Canvas records and their drawing primitives; every pixel write is clipped to the canvas.
#include "util/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Allocates pixel buffers and draws points, lines, polygons, rectangles and circles into them.
// Shapes are broken down to plot, which drops points outside the canvas or on a null one, while
// fill writes the whole buffer directly. Functions without a canvas argument draw on g_canvas.
// Both count their writes to g_canvas in g_canvasEdits after the pixels are stored, with release
// order, so a thread that reads the new count with acquire order also sees those pixels. The
// character grid shares the line walk but not the clipping.
Canvas* g_canvas = CanvasCreate(1024, 768);
Canvas* g_refreshCanvas = CanvasCreate(1024, 768);
std::atomic<uint64_t> g_canvasEdits{0};

namespace {
constexpr double kPi = 3.141592653589793;

void plot(Canvas* canvas, int64_t x, int64_t y, uint32_t colour) {
  if (!canvas || x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) return;
  canvas->pixels[static_cast<size_t>(y) * canvas->width + static_cast<size_t>(x)] = colour;
  if (canvas == g_canvas) g_canvasEdits.fetch_add(1, std::memory_order_release);
}

// Treats the canvas as a grid of 2 x 2 blocks: point (3, 5) covers columns 6 and 7 of rows 10 and
// 11. Each pixel is clipped by itself.
void plot2x2(Canvas* canvas, int64_t x, int64_t y, uint32_t colour) {
  plot(canvas, 2 * x, 2 * y, colour);
  plot(canvas, 2 * x + 1, 2 * y, colour);
  plot(canvas, 2 * x, 2 * y + 1, colour);
  plot(canvas, 2 * x + 1, 2 * y + 1, colour);
}

// Integer Bresenham from (x0, y0) to (x1, y1), both included; a 45-degree line is x-major and a
// tie takes the minor step. 64-bit so that no difference of two ints overflows.
template <typename Plot>
void bresenham(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Plot plotPoint) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) {
    plotPoint(x1, y1);
    return;
  }
  bool steep = std::llabs(dx) < std::llabs(dy);
  int64_t major = steep ? std::llabs(dy) : std::llabs(dx);
  int64_t minor = steep ? std::llabs(dx) : std::llabs(dy);
  int64_t stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  // The sign of error decides when the minor axis steps. From (0, 0) to (4, 2) it starts at 2 * 2
  // - 4 = 0, which steps at once after the first point: (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
  int64_t error = 2 * minor - major;
  int64_t x = x0, y = y0;
  for (int64_t i = 0; i < major; ++i) {
    plotPoint(x, y);
    // Runs at most once per point: minor is never above major, so error stays below 2 * major.
    while (error >= 0) {
      error -= 2 * major;
      if (steep) x += stepX; else y += stepY;
    }
    error += 2 * minor;
    if (steep) y += stepY; else x += stepX;
  }
  // The loop stops one step short, so the end point is plotted once, here.
  plotPoint(x1, y1);
}

void line(Canvas* canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour) {
  bresenham(x0, y0, x1, y1, [&](int64_t x, int64_t y) { plot(canvas, x, y, colour); });
}

// Truncates toward zero; values beyond the int range (and NaN) are pinned instead of overflowing.
int64_t truncated(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max();
  if (value > kLimit) return std::numeric_limits<int>::max();
  if (value < -kLimit) return -std::numeric_limits<int>::max();
  return static_cast<int64_t>(value);
}

void polygon(Canvas* canvas, const CanvasPoint* points, uint32_t count, uint32_t colour) {
  if (!points || count == 0) return;
  for (uint32_t i = 0; i < count; ++i) {
    const CanvasPoint& from = points[i];
    // The modulo joins the last point to the first and closes the outline; a single point becomes
    // a line of one pixel.
    const CanvasPoint& to = points[(i + 1) % count];
    line(canvas, truncated(from.x), truncated(from.y), truncated(to.x), truncated(to.y), colour);
  }
}

void fillCircle(Canvas* canvas, uint32_t cx, uint32_t cy, uint32_t r, uint32_t colour) {
  const int64_t radius = r, limit = radius * radius;
  for (int64_t dx = radius; dx > -radius; --dx) {
    for (int64_t dy = radius; dy > -radius; --dy) {
      // Compares squares, so no root is needed, and points exactly on the radius count as inside.
      if (dx * dx + dy * dy <= limit) plot(canvas, int64_t{cx} + dx, int64_t{cy} + dy, colour);
    }
  }
}

void fill(Canvas* canvas, uint32_t colour) {
  if (!canvas) return;
  size_t count = static_cast<size_t>(canvas->width) * canvas->height;
  for (size_t i = 0; i < count; ++i) canvas->pixels[i] = colour;
  // A whole fill counts as one edit, whereas plot counts every pixel.
  if (canvas == g_canvas) g_canvasEdits.fetch_add(1, std::memory_order_release);
}
}  // namespace

Canvas* CanvasCreate(uint32_t width, uint32_t height) {
  size_t pixelCount = static_cast<size_t>(width) * height;
  // Checked by division, because the byte count itself could overflow and lead to a block too
  // small for its pixels.
  if (pixelCount > (std::numeric_limits<size_t>::max() - sizeof(Canvas)) / sizeof(uint32_t)) return nullptr;
  // Header and pixels share one zeroed block, so a new canvas starts with all pixels 0 and a
  // single free releases both.
  auto* canvas = static_cast<Canvas*>(std::calloc(1, sizeof(Canvas) + pixelCount * sizeof(uint32_t)));
  if (!canvas) return nullptr;
  canvas->width = width;
  canvas->height = height;
  return canvas;
}

void CanvasFree(Canvas* canvas) { std::free(canvas); }

void CanvasClear() { fill(g_canvas, 255); }
void CanvasFill(uint32_t colour) { fill(g_canvas, colour); }
void CanvasSetPixel(int x, int y, uint32_t colour) { plot(g_canvas, x, y, colour); }
void CanvasLine(int x0, int y0, int x1, int y1, uint32_t colour) { line(g_canvas, x0, y0, x1, y1, colour); }

void CanvasRect(int x, int y, int w, int h, uint32_t colour) {
  // The right and bottom lines lie at x + w and y + h, so the outline is w + 1 by h + 1 pixels: w
  // = 2 touches three columns. CanvasFillRect leaves those edges out and fills two. The sums are
  // 64-bit so that they cannot overflow.
  const int64_t left = x, top = y, right = left + w, bottom = top + h;
  line(g_canvas, left, top, right, top, colour);
  line(g_canvas, left, bottom, right, bottom, colour);
  line(g_canvas, left, top, left, bottom, colour);
  line(g_canvas, right, top, right, bottom, colour);
}

void CanvasFillRect(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
  // The width is read below before plot could catch a null canvas.
  if (!g_canvas) return;
  // The sum is widened first, because x + w could wrap in 32 bits; cutting it to the canvas also
  // keeps a huge w from looping over pixels that plot would drop.
  const uint64_t right = std::min<uint64_t>(uint64_t{x} + w, g_canvas->width);
  const uint64_t bottom = std::min<uint64_t>(uint64_t{y} + h, g_canvas->height);
  for (uint64_t row = y; row < bottom; ++row) {
    for (uint64_t column = x; column < right; ++column) plot(g_canvas, column, row, colour);
  }
}

void CanvasPolygon(const CanvasPoint* points, uint32_t count, uint32_t colour) {
  polygon(g_canvas, points, count, colour);
}

void SetCanvasPoint(CanvasPoint* points, uint32_t index, double x, double y) { points[index] = {x, y}; }

void CanvasCircle(int cx, int cy, uint32_t r, uint32_t colour) {
  plot(g_canvas, int64_t{cx} + r, cy, colour);
  // Takes about 6283 samples whatever the radius, so neighbouring ones lie r / 1000 pixels apart
  // and small circles hit the same pixel many times. Angle 0 is plotted above.
  for (double t = 0.001; t <= 6.28318; t += 0.001) {
    plot(g_canvas, truncated(cx + r * std::cos(t)), truncated(cy + r * std::sin(t)), colour);
  }
}

void CanvasFillCircle(uint32_t cx, uint32_t cy, uint32_t r, uint32_t colour) {
  fillCircle(g_canvas, cx, cy, r, colour);
}

// A negative coordinate passed in becomes a huge unsigned one, which plot drops as beyond the
// edge.
void CanvasSetPixelIn(Canvas* canvas, uint32_t x, uint32_t y, uint32_t colour) { plot(canvas, x, y, colour); }
void CanvasPlot2x2(Canvas* canvas, int x, int y, uint32_t colour) { plot2x2(canvas, x, y, colour); }

void CanvasLineIn(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour) {
  line(canvas, x0, y0, x1, y1, colour);
}

void CanvasLine2x2(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour) {
  bresenham(x0, y0, x1, y1, [&](int64_t x, int64_t y) { plot2x2(canvas, x, y, colour); });
}

void CanvasPolygonIn(Canvas* canvas, const CanvasPoint* points, uint32_t count, uint32_t colour) {
  polygon(canvas, points, count, colour);
}

void CanvasFillCircleIn(Canvas* canvas, uint32_t cx, uint32_t cy, uint32_t r, uint32_t colour) {
  fillCircle(canvas, cx, cy, r, colour);
}

void CharGridSet(char** rows, int x, int y, char c) { rows[y][x] = c; }

void CharGridLine(char** rows, int x0, int y0, int x1, int y1, char c) {
  // Nothing is clipped here: both end points must lie inside the grid. The walk never leaves the
  // box they span, so that is enough.
  bresenham(x0, y0, x1, y1, [&](int64_t x, int64_t y) { rows[y][x] = c; });
}

double DegToRad(double degrees) { return degrees * kPi / 180; }
double RadToDeg(double radians) { return radians * 180 / kPi; }
// Since kPi is rounded, SinDeg(180) gives a tiny value other than 0; compare results with a
// tolerance.
double SinDeg(double degrees) { return std::sin(DegToRad(degrees)); }
double CosDeg(double degrees) { return std::cos(DegToRad(degrees)); }
