// The sky picture: painted a few columns a tick from the cover, swapped in whole, sampled by the renderer.
#include <cmath>
#include <functional>
#include <mutex>

#include "ecology/weather/CloudLayer.h"

namespace {

// Counts tile columns, not pixel columns: with 100 columns that all need paint, one picture takes
// 34 calls.
constexpr int kPaintBudget = 3;
// Shared by the painter, the empty-column test and the clear-sky test. They must agree, or a
// column skipped as empty could still have something to show.
constexpr double kVisibleCover = 0.1;

double Smooth(double s) {
  if (s < 0.0) return 0.0;
  if (s > 1.0) return 1.0;
  return s * s * (3.0 - 2.0 * s);
}

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

double Lattice(uint32_t h) {
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFFu) / 65535.0;
}

int64_t RoundHalfAway(float v) { return int64_t(std::lround(v)); }

}  // namespace

// Value noise in 0..1: four hashed lattice corners blended with smoothed weights, so there is no
// seam at whole coordinates. The corner hash is linear in ix and iy, so a neighbour is one
// constant added, and 1043026656 is the sum of both. Negative coordinates wrap in uint32 and work
// the same.
double SkyValueNoise(double x, double y) {
  const double fx0 = std::floor(x), fy0 = std::floor(y);
  const int64_t ix = int64_t(fx0), iy = int64_t(fy0);
  const double sx = Smooth(x - fx0), sy = Smooth(y - fy0);
  const uint32_t h = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u;
  const double k00 = Lattice(h), k10 = Lattice(h + 374761393u), k01 = Lattice(h + 668265263u),
               k11 = Lattice(h + 1043026656u);
  return (k00 * (1.0 - sx) + k10 * sx) * (1.0 - sy) + (k01 * (1.0 - sx) + k11 * sx) * sy;
}

// Blends the cover of the two tile columns whose centres enclose pixel column a. With pixelSize 8,
// a = 4 gives f = 0.0625, so mostly column 0. At the picture's ends the index is clamped, not
// wrapped.
CloudLayer::SkyColumn CloudLayer::skyColumn(int a) const {
  SkyColumn column;
  const double d = pixelSize;
  const double f = (a + 0.5) / d - 0.5;
  const double lf = std::floor(f);
  const int l = int(lf);
  const size_t i0 = size_t(std::clamp(l, 0, width - 1)), i1 = size_t(std::clamp(l + 1, 0, width - 1));
  const double t = f - lf;
  const double m = snapshotCover[i0] * (1.0 - t) + snapshotCover[i1] * t;
  if (m < kVisibleCover) return column;
  const double r = std::min(1.0, m / 40.0);
  const double base = std::min(12.0 * d - 1.0, d * (snapshotMeanSize[i0] * (1.0 - t) + snapshotMeanSize[i1] * t));
  const double L = std::min(3.5 * d, base - 2.0);
  const double B = Clamp01((m - 120.0) / 120.0);
  // Thickness rises with cover up to 40, then stays at L until cover passes 120 and grows towards
  // the full height at 240. With pixelSize 8, base 80 and cover 180: L = 28, B = 0.5, T = 28 + 50
  // x 0.25 = 40.5 rows.
  const double T = (L + (base - 2.0 - L) * B * B) * std::pow(r, 0.6);
  column.visible = true;
  column.veil = Clamp01((m - 25.0) / 25.0);
  column.base = base;
  // The floor keeps thin clouds drawable: at cover 0.1 it is still about 1.17 rows.
  column.thickness = std::max(T, 3.5 * std::min(1.0, m / 0.3));
  return column;
}

uint32_t CloudLayer::pixelDensity(const SkyColumn& column, int a, int b, int c) const {
  if (!column.visible) return 0;
  const double v = column.veil;
  const double base = column.base;
  const double Tp = column.thickness;
  double u = base - b;
  // Exact early exit before the costly noise: P is at most 1.4 and S at most 1, so beyond these
  // bounds e1 or e2 cannot be positive and J would be 0.
  if (1.4 * Tp - u <= 0.0 || u <= -2.75) return 0;
  // Subtracting the scroll ties the noise to the clouds, so the pattern travels with them instead
  // of boiling in place.
  const double X = double(a) - double(c), Y = b;
  auto N = SkyValueNoise;
  const double S = 0.55 * N(X / 6, Y / 6) + 0.3 * N(X / 3 + 31.7, Y / 3 + 17.3) + 0.15 * N(X / 1.6 + 7.1, Y / 1.6 + 53.9);
  const double P =
      0.3 * S + 0.55 + 0.55 * (0.6 * N(X / 5 + 11.3, Y / 9 + 0.5) + 0.4 * N(X / 2.4 + 3.1, 0.25 * Y + 1.5));
  const double e1 = (P * Tp - u) * 0.5;
  const double e2 = ((S - 0.5) * 2.5 + u + 1.5) / 3.5;
  const double J = Smooth(e1) * Smooth(e2);
  if (J <= 0.02) return 0;
  if (Tp >= 1.0) u /= Tp;
  // K is strongest at the cloud's base and fades towards the top, which darkens the underside.
  const double K = std::pow(Clamp01(1.0 - u), 1.3);
  const double X2 = 2.0 * X + 500.0, Y2 = 2.0 * b + 500.0;
  const double Q =
      0.16 * (N((X - 2) / 7 + 90, (b - 2) / 7.0) - N((X + 2) / 7 + 90, (b + 2) / 7.0)) +
      ((0.55 * N(X2 / 6, Y2 / 6) + 0.3 * N(X2 / 3 + 31.7, Y2 / 3 + 17.3) + 0.15 * N(X2 / 1.6 + 7.1, Y2 / 1.6 + 53.9)) *
           0.08 +
       0.96) *
          (1.0 - 0.32 * K - 0.38 * v);
  uint32_t red = 0, green = 0, blue = 6;
  if (Q > 1.0) {
    red = green = blue = 255;
  } else if (Q >= 0.0) {
    red = std::min(255u, uint32_t(255.0 * Q));
    green = std::min(255u, uint32_t(258.0 * Q));
    blue = std::min(255u, uint32_t(6.0 + 262.0 * Q));
  }
  // J is above 0.02 here, so alpha is at least 4 and a drawn pixel is never 0; callers rely on 0
  // meaning no ink.
  const uint32_t alpha = uint32_t(240.0 * J);
  return (red << 24) | (green << 16) | (blue << 8) | alpha;
}

// Each call paints a slice of the back picture. A cycle starts with a snapshot, runs over as many
// calls as it needs and ends by swapping the picture to the front. With no clouds, cycles go on
// until one has published a clear sky, so old clouds are erased.
void CloudLayer::renderColumns(const ForTasks& forTasks) {
  if (width <= 0) return;
  if (!painting) {
    if (clouds.empty() && skyClear) return;
    for (size_t i = 0; i < size_t(width); ++i) {
      snapshotCover[i] = cover[i];
      const bool covered = cover[i] > 1e-9;
      snapshotMeanSize[i] = covered ? sizeSum[i] / cover[i] : 10.5;
      snapshotSpeed[i] = covered ? float(speedSum[i] / cover[i]) : 1.0f;
    }
    nextColumn = 0;
    painting = 1;
    // Held for the whole cycle: columns painted in later calls must use the same scroll, or the
    // noise would break between them.
    cyclePixelScroll = pixelScroll;
    cycleScroll = scroll;
  }
  const int rows = SkyRowsPerPixelSize * pixelSize;
  const size_t imageWidth = size_t(width) * size_t(pixelSize);
  // The columns to paint in this tick; empty columns are cleared on the way and cost no budget.
  int picked[kPaintBudget];
  int pickedCount = 0;
  while (pickedCount < kPaintBudget && nextColumn < width) {
    const int i = nextColumn++;
    // Pixels near a column's edge blend in the neighbour's cover, so a column is empty only if
    // both neighbours are too.
    const int left = std::max(0, i - 1), right = std::min(width - 1, i + 1);
    bool empty = true;
    for (int k = left; k <= right; ++k) empty = empty && snapshotCover[size_t(k)] < kVisibleCover;
    if (empty) {
      if (backEmpty[size_t(i)]) continue;
      for (int r = 0; r < rows; ++r)
        for (int k = 0; k < pixelSize; ++k) backImage[size_t(r) * imageWidth + size_t(i * pixelSize + k)] = 0;
      backEmpty[size_t(i)] = 1;
      continue;
    }
    picked[pickedCount++] = i;
  }
  // Every pixel column depends only on the cover snapshot, so they are painted apart.
  const int pixelColumns = pickedCount * pixelSize;
  // One byte per pixel column, so parallel tasks never write the same element.
  if (paintedInk.size() < size_t(pixelColumns)) paintedInk.resize(size_t(pixelColumns));
  const auto paint = [&](int task) {
    const int a = picked[task / pixelSize] * pixelSize + task % pixelSize;
    const SkyColumn column = skyColumn(a);
    bool any = false;
    for (int r = 0; r < rows; ++r) {
      const uint32_t pixel = pixelDensity(column, a, r, cyclePixelScroll);
      backImage[size_t(r) * imageWidth + size_t(a)] = pixel;
      any = any || pixel != 0;
    }
    paintedInk[size_t(task)] = any ? 1 : 0;
  };
  // forTasks must finish every task before it returns: the tasks refer to locals of this call, and
  // paintedInk is read right after.
  if (forTasks && pixelColumns > 1) {
    forTasks(pixelColumns, std::cref(paint));  // a reference: no copy of the lambda on the heap
  } else {
    for (int task = 0; task < pixelColumns; ++task) paint(task);
  }
  for (int n = 0; n < pickedCount; ++n) {
    const uint8_t* columnPixels = paintedInk.data() + n * pixelSize;
    const bool inked = std::any_of(columnPixels, columnPixels + pixelSize, [](uint8_t ink) { return ink != 0; });
    backEmpty[size_t(picked[n])] = inked ? 0 : 1;
  }
  if (nextColumn < width) return;
  bool clear = true;
  for (double c : snapshotCover) clear = clear && c < kVisibleCover;
  {
    // Only the swap needs the lock, since sampling reads just the front picture. The empty flags
    // go with their image because they describe its pixels.
    std::lock_guard<std::mutex> guard(frontMutex);
    frontImage.swap(backImage);
    frontEmpty.swap(backEmpty);
    frontSpeed = snapshotSpeed;
    frontPixelScroll = cyclePixelScroll;
    frontScroll = cycleScroll;
    updateCloudRows();
  }
  painting = 0;
  skyClear = clear ? 1 : 0;
}

// Looks up the front picture shifted by the drift, in half-pixel units. The row test against
// cloudRows comes before the lock to keep clear rows cheap.
bool CloudLayer::sample(int x, int y, uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  if (y >= cloudRows.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> guard(frontMutex);
  const int W = width, d = pixelSize;
  if (y < 0 || W == 0 || y >= SkyRowsPerPixelSize * d || x < 0 || x >= W * d) return false;
  const float A = driftOffset.load(), Bo = subPixelOffset.load();
  const int64_t M = 2 * int64_t(W) * d;
  const int64_t s = RoundHalfAway(float(2 * x) - Bo - A);
  // Adding M before the second remainder wraps negatives: with width 10 and pixelSize 8, M = 160
  // and s = -3 becomes 157, column 9.
  const int64_t c = (((s % M) + M) % M) / (2 * d);
  // The neighbours count too, as the shift at the column's own speed can land beside c.
  if (frontEmpty[size_t(c)] && frontEmpty[size_t((c + 1) % W)] && frontEmpty[size_t((c + W - 1) % W)]) return false;
  const int64_t q = RoundHalfAway(A * frontSpeed[size_t(c)] + Bo);
  const size_t row = size_t(y) * size_t(W) * size_t(d);
  // For x = 5 and q = 3 the halves read pixels 3 and 4, which lets the picture move by half a
  // pixel.
  const uint32_t p0 = frontImage[row + size_t((((2 * int64_t(x) - q) % M) + M) % M / 2)];
  const uint32_t p1 = frontImage[row + size_t((((2 * int64_t(x) + 1 - q) % M) + M) % M / 2)];
  out[0] = p0, out[1] = p1, out[2] = p0, out[3] = p1;
  return p0 != 0 || p1 != 0;
}

// Reads the front picture as painted, without drift; outside it the result is 0.
uint32_t CloudLayer::frontPixel(int x, int y) {
  std::lock_guard<std::mutex> guard(frontMutex);
  const int imageWidth = width * pixelSize;
  if (y < 0 || width == 0 || y >= SkyRowsPerPixelSize * pixelSize || x < 0 || x >= imageWidth) return 0;
  return frontImage[size_t(y) * size_t(imageWidth) + size_t(x)];
}
