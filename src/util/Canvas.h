// The pixel canvas: a block of RGBA8888 pixels with its size in front, and the primitives that draw on it.
#pragma once

#include <atomic>
#include <cstdint>

// One contiguous block: width, height, then width x height pixels row by row. Pixel (x, y) is
// pixels[y * width + x]; a value is 0xRRGGBBAA, so 255 is opaque black.
struct Canvas {
  uint32_t width;
  uint32_t height;
  uint32_t pixels[];
};

// A point of a polygon.
struct CanvasPoint {
  double x;
  double y;
};

// The drawing functions handed to a plug-in, in this order.
struct CanvasCallbacks {
  void (*plot)(int x, int y, uint32_t colour);
  void (*clear)();
};

// The current canvas (the plug-in's) and the one the refresh thread paints. Both start as zeroed
// 1024 x 768 canvases; whoever replaces one frees the old one with CanvasFree.
extern Canvas* g_canvas;
extern Canvas* g_refreshCanvas;
// Counts the primitives' writes to g_canvas, from any thread: a drawer uploads it again only when
// the count moved. Who writes its pixels directly counts the write too.
extern std::atomic<uint64_t> g_canvasEdits;

// A zeroed canvas with its header set (null when it does not fit in memory); free it with CanvasFree.
Canvas* CanvasCreate(uint32_t width, uint32_t height);
void CanvasFree(Canvas* canvas);

// Every primitive clips to its canvas: pixels outside it are not drawn. A null canvas draws nothing.

// On g_canvas.
void CanvasClear();  // every pixel 255, opaque black
void CanvasFill(uint32_t colour);
void CanvasSetPixel(int x, int y, uint32_t colour);
void CanvasLine(int x0, int y0, int x1, int y1, uint32_t colour);  // Bresenham, both ends included
// The outline from (x, y) to (x + w, y + h) inclusive.
void CanvasRect(int x, int y, int w, int h, uint32_t colour);
// Columns x to x + w - 1 and rows y to y + h - 1.
void CanvasFillRect(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour);
// Closed outline through the points (truncated toward zero); one point is plotted, none draws nothing.
void CanvasPolygon(const CanvasPoint* points, uint32_t count, uint32_t colour);
void SetCanvasPoint(CanvasPoint* points, uint32_t index, double x, double y);
void CanvasCircle(int cx, int cy, uint32_t r, uint32_t colour);
// Every (cx + dx, cy + dy) with dx, dy in -r + 1 .. r and dx^2 + dy^2 <= r^2; nothing for r = 0.
void CanvasFillCircle(uint32_t cx, uint32_t cy, uint32_t r, uint32_t colour);

// On a given canvas.
void CanvasSetPixelIn(Canvas* canvas, uint32_t x, uint32_t y, uint32_t colour);
// The 2 x 2 block at (2x, 2y): a point of a half-resolution picture.
void CanvasPlot2x2(Canvas* canvas, int x, int y, uint32_t colour);
void CanvasLineIn(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour);
void CanvasLine2x2(Canvas* canvas, int x0, int y0, int x1, int y1, uint32_t colour);
void CanvasPolygonIn(Canvas* canvas, const CanvasPoint* points, uint32_t count, uint32_t colour);
void CanvasFillCircleIn(Canvas* canvas, uint32_t cx, uint32_t cy, uint32_t r, uint32_t colour);

// On a grid of characters (rows[y][x]); the caller keeps every point inside the grid.
void CharGridSet(char** rows, int x, int y, char c);
void CharGridLine(char** rows, int x0, int y0, int x1, int y1, char c);

double DegToRad(double degrees);
double RadToDeg(double radians);
double SinDeg(double degrees);
double CosDeg(double degrees);
