// Canvas records, Bresenham lines, shapes, clipping and the global canvases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "util/Canvas.h"
#include "OwnedCanvas.h"

namespace {
using Points = std::set<std::pair<int, int>>;
// Differs from both the zero of a new canvas and the 255 that CanvasClear writes, so Inked finds
// just the pixels a test has drawn.
constexpr uint32_t kInk = 0x11223344;

using tn::test::CanvasPtr;

// Makes a fresh canvas the current one for one test.
class CurrentCanvas : public ::testing::Test {
 protected:
  // Each call replaces the canvas by a new zeroed one and frees the one before, so a test can call
  // it again to start afresh. Pointers to the old canvas are invalid afterwards.
  void UseCanvas(uint32_t width, uint32_t height) {
    canvas_.reset(CanvasCreate(width, height));
    g_canvas = canvas_.get();
  }
  // Runs before canvas_ is destroyed, so the global never keeps pointing at freed memory.
  void TearDown() override { g_canvas = saved_; }

  // Read when the fixture is constructed, before UseCanvas can replace the global.
  Canvas* saved_ = g_canvas;
  CanvasPtr canvas_;
};

// Collects the drawn pixels, stored row by row, into a set, so comparisons depend neither on
// drawing order nor on pixels drawn twice.
Points Inked(const Canvas* canvas) {
  Points points;
  for (uint32_t y = 0; y < canvas->height; ++y)
    for (uint32_t x = 0; x < canvas->width; ++x)
      if (canvas->pixels[y * canvas->width + x] == kInk) points.insert({int(x), int(y)});
  return points;
}

// Runs before any test draws: the globals start zeroed at the initial drawing size.
TEST(CanvasGlobals, StartZeroedAtTheInitialSize) {
  for (Canvas* canvas : {g_canvas, g_refreshCanvas}) {
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 1024u);
    EXPECT_EQ(canvas->height, 768u);
    std::vector<uint32_t> zeros(1024 * 768, 0);
    EXPECT_EQ(std::memcmp(canvas->pixels, zeros.data(), zeros.size() * 4), 0);
  }
}

TEST(Canvas, CreateGivesHeaderAndZeroPixels) {
  CanvasPtr canvas(CanvasCreate(3, 2));
  ASSERT_NE(canvas, nullptr);
  // The pixels follow the two header words directly: width 3, height 2, then 3 * 2 = 6 zero pixels
  // make 8 words. The struct's size of 8 bytes covers the header alone.
  const uint32_t expected[8] = {3, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(canvas.get(), expected, sizeof expected), 0);
  EXPECT_EQ(sizeof(Canvas), 8u);
}

struct LineCase {
  int x0, y0, x1, y1;
  Points expected;
};

// Takes the parameter interface alone, because TestWithParam would bring in a second
// ::testing::Test base beside the one from CurrentCanvas.
class BresenhamLines : public CurrentCanvas, public ::testing::WithParamInterface<LineCase> {};
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << "," << c.y1 << ")";
}

// Draws the same line through three functions, into the current canvas, a given canvas and a
// character grid, and expects the same points from each. A change to the stepping in one must be
// made in the others.
TEST_P(BresenhamLines, PlotsExactlyThesePoints) {
  const LineCase& c = GetParam();
  UseCanvas(8, 8);
  CanvasLine(c.x0, c.y0, c.x1, c.y1, kInk);
  EXPECT_EQ(Inked(g_canvas), c.expected);

  CanvasPtr other(CanvasCreate(8, 8));
  CanvasLineIn(other.get(), c.x0, c.y0, c.x1, c.y1, kInk);
  EXPECT_EQ(Inked(other.get()), c.expected);

  std::vector<std::vector<char>> grid(8, std::vector<char>(8, '.'));
  // CharGridLine takes an array of row pointers. They stay valid because grid is not resized after
  // this.
  std::vector<char*> rows;
  for (auto& row : grid) rows.push_back(row.data());
  CharGridLine(rows.data(), c.x0, c.y0, c.x1, c.y1, '#');
  Points marked;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (grid[y][x] == '#') marked.insert({x, y});
  EXPECT_EQ(marked, c.expected);
}

// Both end points belong to the line, and the second case shows that swapping them gives the same
// points. From (0, 0) to (4, 2) the exact y at x = 1 is 0.5, a tie, and the line goes to y = 1.
INSTANTIATE_TEST_SUITE_P(Canvas, BresenhamLines, ::testing::Values(
    LineCase{0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    LineCase{5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    LineCase{0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    LineCase{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // ties take the minor step
    LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    LineCase{0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
    LineCase{4, 4, 4, 4, {{4, 4}}}));

// The same four numbers cover different areas: the outline includes column and row 2 and spans 3 x
// 3 pixels, while the filled rectangle stops before them and covers 2 x 2.
TEST_F(CurrentCanvas, RectOutlineAndFilledRect) {
  UseCanvas(5, 5);
  CanvasRect(0, 0, 2, 2, kInk);
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
  UseCanvas(5, 5);
  CanvasFillRect(0, 0, 2, 2, kInk);
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  UseCanvas(5, 5);
  CanvasFillRect(3, 4, 100, 100, kInk);  // clipped at the right and bottom edges
  EXPECT_EQ(Inked(g_canvas), (Points{{3, 4}, {4, 4}}));
}

TEST_F(CurrentCanvas, FillCircleOfRadiusOne) {
  UseCanvas(10, 10);
  CanvasFillCircle(5, 5, 1, kInk);
  // The filled circle is not symmetric: at radius 1 it reaches one pixel right and down, but not
  // left or up. Radius 0 draws nothing, not even the centre.
  EXPECT_EQ(Inked(g_canvas), (Points{{5, 5}, {6, 5}, {5, 6}}));
  CanvasPtr other(CanvasCreate(10, 10));
  CanvasFillCircleIn(other.get(), 5, 5, 1, kInk);
  EXPECT_EQ(Inked(other.get()), Inked(g_canvas));
  UseCanvas(10, 10);
  CanvasFillCircle(5, 5, 0, kInk);
  EXPECT_TRUE(Inked(g_canvas).empty());
}

TEST_F(CurrentCanvas, FillCircleNearTheCornerClips) {
  UseCanvas(4, 4);
  CanvasFillCircle(0, 0, 2, kInk);
  // Only the quarter to the right of and below the centre lies on the canvas. The rest has
  // negative coordinates and must be dropped, not wrapped into other rows.
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
}

TEST_F(CurrentCanvas, CircleOutlineLiesOnTheRing) {
  UseCanvas(41, 41);
  CanvasCircle(20, 20, 10, kInk);
  Points points = Inked(g_canvas);
  EXPECT_TRUE(points.count({30, 20}));
  // The lower bound catches a ring with holes, which the distance check below would accept.
  EXPECT_GE(points.size(), 56u);
  for (auto [x, y] : points) {
    double distance = std::hypot(x - 20.0, y - 20.0);
    EXPECT_TRUE(distance > 8.5 && distance < 11.5) << x << "," << y;
  }
}

// Truncation turns the corners into (0, 0), (4, 0) and (0, 4), where rounding would give (1, 0),
// (5, 0) and (0, 5). The polygon closes itself: the edge from the last point to the first is drawn
// without repeating the first point.
TEST_F(CurrentCanvas, PolygonClosesAndTruncatesTowardZero) {
  UseCanvas(6, 6);
  CanvasPoint points[3];
  SetCanvasPoint(points, 0, 0.9, 0.2);
  SetCanvasPoint(points, 1, 4.7, 0.0);
  SetCanvasPoint(points, 2, 0.0, 4.99);
  CanvasPolygon(points, 3, kInk);
  Points expected;
  for (int i = 0; i <= 4; ++i) {
    expected.insert({i, 0});      // top edge
    expected.insert({0, i});      // left edge
    expected.insert({4 - i, i});  // diagonal back to the start
  }
  EXPECT_EQ(Inked(g_canvas), expected);
}

TEST_F(CurrentCanvas, PolygonWithOneOrNoPoints) {
  UseCanvas(4, 4);
  CanvasPolygon(nullptr, 0, kInk);
  CanvasPoint none[1] = {{1, 1}};
  CanvasPolygon(none, 0, kInk);
  EXPECT_TRUE(Inked(g_canvas).empty());
  // -0.5 truncates to 0 and so lies on the canvas. Rounding down would give -1, and the point
  // would be clipped.
  CanvasPoint one[1] = {{-0.5, 2.7}};
  CanvasPolygonIn(g_canvas, one, 1, kInk);
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 2}}));
}

TEST_F(CurrentCanvas, ClearFillAndSetPixel) {
  UseCanvas(3, 2);
  CanvasClear();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_canvas->pixels[i], 255u);
  CanvasFill(7);
  CanvasSetPixel(2, 1, kInk);
  // Pixel (2, 1) on a canvas 3 wide has index 1 * 3 + 2 = 5. Its neighbour at 4 must keep the fill
  // value.
  EXPECT_EQ(g_canvas->pixels[5], kInk);
  EXPECT_EQ(g_canvas->pixels[4], 7u);
}

TEST_F(CurrentCanvas, SetPixelAndPlot2x2ClipToTheCanvas) {
  UseCanvas(3, 3);
  // Each coordinate has to be checked before the index is formed. For (1 << 30, 1 << 30) at width
  // 3 the index is 4 * 2^30 = 2^32, which wraps to 0 in 32 bits and would hit the first pixel.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {1 << 30, 1 << 30}, {-2147483647 - 1, 0}})
    CanvasSetPixel(x, y, kInk);
  CanvasSetPixelIn(g_canvas, 3, 0, kInk);
  CanvasPlot2x2(g_canvas, -1, 0, kInk);
  CanvasPlot2x2(g_canvas, 2, 0, kInk);
  // Block coordinates count in steps of 2 pixels, so doubling this value would overflow an int.
  // The bounds have to be tested in a way that avoids it.
  CanvasPlot2x2(g_canvas, 2147483647, 2147483647, kInk);
  EXPECT_TRUE(Inked(g_canvas).empty());
  CanvasPlot2x2(g_canvas, 1, 1, kInk);  // only (2, 2) of the block lies inside
  EXPECT_EQ(Inked(g_canvas), (Points{{2, 2}}));
  CanvasPlot2x2(g_canvas, 0, 0, kInk);
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}}));
}

TEST_F(CurrentCanvas, LinesPartlyOutsideAreClipped) {
  UseCanvas(4, 4);
  // Clipping works per pixel: both ends lie outside, yet the stretch that crosses the canvas is
  // still drawn.
  CanvasLine(-3, 1, 6, 1, kInk);
  EXPECT_EQ(Inked(g_canvas), (Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  CanvasPtr wide(CanvasCreate(8, 8));
  CanvasLine2x2(wide.get(), 0, 0, 5, 0, kInk);  // half resolution: blocks 0..3 fit
  Points expected;
  // Blocks 0 to 3 cover the columns 0 to 7, each two rows high. Blocks 4 and 5 would start at
  // columns 8 and 10 and are dropped.
  for (int x = 0; x < 8; ++x) expected.insert({x, 0}), expected.insert({x, 1});
  EXPECT_EQ(Inked(wide.get()), expected);
}

TEST(Canvas, Angles) {
  EXPECT_DOUBLE_EQ(DegToRad(180), 3.141592653589793);
  EXPECT_DOUBLE_EQ(RadToDeg(3.141592653589793 / 2), 90.0);
  // Degrees are converted to radians in floating point, so the sine and cosine are compared with a
  // small tolerance rather than exactly.
  EXPECT_NEAR(SinDeg(30), 0.5, 1e-15);
  EXPECT_NEAR(CosDeg(60), 0.5, 1e-15);
}
}  // namespace
