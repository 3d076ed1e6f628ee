// Paints the ground pictures pixel by pixel from integer hashes and tileable value noise.
#include "ui/paint/GroundPainter.h"

#include <SDL.h>

#include <algorithm>

#include "world/core/PositionHash.h"

using tn::GroundMix;
using tn::ValueNoise2D;

namespace {
// Each painter makes a surface or copies the earth, wraps it in a PixelWriter and takes its
// colours from hashes of variant, column and row, so the same input gives the same picture. The
// base is painted first and details go over it: pebbles on earth; a crack, light and moss on
// stone; a crack, bubbles and snow on ice. The fixed numbers added before GroundMix give each
// detail its own hash sequence. The hash arithmetic is unsigned and wraps on purpose.
constexpr uint32_t kColumnStep = 374761393u;  // hash advance per column
constexpr uint32_t kRowStep = 668265263u;     // hash advance per row
constexpr uint32_t kVariantStep = 2246822519u;

// Plain ints, so that sums may leave 0..255 on the way; PixelWriter::set clamps them at the end.
struct Rgb {
  int r, g, b;
};

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

uint32_t VariantBase(int variant) { return uint32_t(variant) * kVariantStep; }

// Writes and reads pixels of an ARGB8888 surface; channels are clamped to 0..255.
class PixelWriter {
 public:
  // The writer only borrows the surface, which the painter returns to its caller afterwards.
  explicit PixelWriter(SDL_Surface* surface) : surface_(surface) {}
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  void set(int x, int y, Rgb c) {
    // Every written pixel becomes fully opaque. The coordinates are not checked, so callers keep
    // them inside the picture.
    at(x, y) = 0xff000000u | uint32_t(ClampChannel(c.r)) << 16 | uint32_t(ClampChannel(c.g)) << 8 |
               uint32_t(ClampChannel(c.b));
  }
  Rgb get(int x, int y) {
    uint32_t p = at(x, y);
    return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
  }
  // Adds to each channel; a channel that would pass 255 becomes 255.
  void brighten(int x, int y, Rgb add) {
    Rgb c = get(x, y);
    set(x, y, {c.r + add.r, c.g + add.g, c.b + add.b});
  }

 private:
  uint32_t& at(int x, int y) {
    // pitch counts bytes and may include padding, so the row is found in bytes before the cast to
    // 32-bit pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch)[x];
  }
  SDL_Surface* surface_;
};

// A new surface, cleared to transparent.
SDL_Surface* NewSurface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface) SDL_FillRect(surface, nullptr, 0);
  return surface;
}

// An ARGB8888 copy of the earth picture, the base of the grass top and the moss line.
SDL_Surface* CopyOfEarth(SDL_Surface* earth) {
  if (!earth) return nullptr;
  // The conversion gives the 32-bit layout that PixelWriter relies on and leaves the caller's
  // earth picture unpainted.
  return SDL_ConvertSurfaceFormat(earth, SDL_PIXELFORMAT_ARGB8888, 0);
}

const Rgb kGrassLight{134, 201, 74};
const Rgb kGrassMid{87, 161, 49};
const Rgb kGrassDark{63, 133, 38};
const Rgb kMossLight{108, 136, 58};
const Rgb kMoss{88, 114, 48};
const Rgb kMossDark{68, 92, 40};

// Grass depth of one column; the outer two columns run deeper down an open side.
int GrassDepth(uint32_t c, int x, int width, int edges) {
  // Inner columns get 3 to 5 rows, the outermost column of an open side 7 to 9 and its neighbour 5
  // or 6. Adding multiples of kRowStep draws a fresh number for the same column.
  int depth = int(GroundMix(c) % 3) + 3;
  bool left = edges & 1, right = edges & 2;
  if ((left && x == 0) || (right && x == width - 1)) depth = std::max(depth, int(GroundMix(c + kRowStep) % 3) + 7);
  if ((left && x == 1) || (right && x == width - 2))
    depth = std::max(depth, int(GroundMix(c + 2 * kRowStep) & 1) + 5);
  return depth;
}
}  // namespace

namespace tn {
uint32_t GroundMix(uint32_t v) { return hashMix(v); }

// Blends the random values of the four lattice corners around the point. Corner n wraps to corner
// 0, which joins the right edge to the left: with period 16 and cell 8, n is 2 and column 15 lies
// between corners 1 and 0. The repeat is n * cell pixels, so it equals period only when period is
// a multiple of cell.
double ValueNoise2D(double x, double y, int cell, int period, int variant, int salt) {
  int n = std::max(1, period / cell);
  int gx = int(x / cell), gy = int(y / cell);
  double fx = x / cell - gx, fy = y / cell - gy;
  // Adding n before the second remainder brings negative indices into range: -1 with n = 4 gives
  // 3.
  auto wrap = [n](int k) { return (n + k % n) % n; };
  auto corner = [&](int i, int j) {
    // The salt shifts the lattice columns, so layers of one picture with different salts do not
    // share their pattern.
    uint32_t h = (uint32_t(wrap(i)) + 31u * uint32_t(salt)) * kColumnStep + uint32_t(wrap(j)) * kRowStep +
                 VariantBase(variant);
    return double(GroundMix(h) & 0xffff) / 65535.0;
  };
  // Smooths the fraction so that the slope is zero at the lattice lines and no creases show: 0.25
  // becomes about 0.16, 0.5 stays.
  double sx = (3 - 2 * fx) * fx * fx, sy = (3 - 2 * fy) * fy * fy;
  double top = corner(gx, gy) + (corner(gx + 1, gy) - corner(gx, gy)) * sx;
  double bottom = corner(gx, gy + 1) + (corner(gx + 1, gy + 1) - corner(gx, gy + 1)) * sx;
  return top + (bottom - top) * sy;
}
}  // namespace tn

namespace {
void PaintPebbles(PixelWriter& out, uint32_t s) {
  int width = out.width(), height = out.height();
  // None, one or two pebbles per picture, each 1 x 1, 2 x 1 or 3 x 2 pixels.
  int count = int(GroundMix(s + 1733751597u) % 3);
  for (int p = 0; p < count; ++p) {
    uint32_t q = GroundMix(s - 83182301u + uint32_t(p) * kColumnStep);
    int shape = int(q % 3);
    int shapeWidth = shape == 0 ? 1 : shape == 1 ? 2 : 3;
    int shapeHeight = shape == 2 ? 2 : 1;
    // Keeps the divisors of the two remainders below above zero; a pebble that does not fit is
    // left out.
    if (width - shapeWidth - 2 <= 0 || height - shapeHeight - 3 <= 0) continue;
    // At width 16 a 3-wide pebble starts in column 1 to 11 and ends in column 13 at the latest.
    int x0 = int((q >> 6) % uint32_t(width - shapeWidth - 2)) + 1;
    int y0 = int((q >> 12) % uint32_t(height - shapeHeight - 3)) + 2;
    int o = int((q >> 18) % 30);
    for (int dy = 0; dy < shapeHeight; ++dy)
      for (int dx = 0; dx < shapeWidth; ++dx)
        if (!(shape == 2 && dx == 0 && dy == 0)) out.set(x0 + dx, y0 + dy, {122 + o, 108 + o, 92 + o});
    // The 3 x 2 pebble has its top left corner cut off, so its highlight starts one column further
    // in.
    out.set(x0 + (shape == 2 ? 1 : 0), y0, {160 + o, 148 + o, 130 + o});
    for (int dx = 0; dx < shapeWidth; ++dx) out.set(x0 + dx, y0 + shapeHeight, {78, 52, 32});
  }
}

void PaintStoneCrack(PixelWriter& out, uint32_t s) {
  int width = out.width(), height = out.height();
  // About one variant in three gets a crack. The size tests also protect the remainders by height
  // - 4 and width / 2.
  if (GroundMix(s - 1915410114u) % 3 != 0 || height <= 4 || width < 2) return;
  uint32_t q = GroundMix(s - 42565538u);
  int row = int((q >> 5) % uint32_t(height - 4)) + 2;
  int first = int(q % uint32_t(width / 2));
  int length = int((q >> 10) % 5) + 5;
  uint32_t h = s - 661099500u;
  const Rgb crack{82, 86, 92};
  for (int step = 0, col = first + 1; step < length && col < width; ++step, ++col, h += kColumnStep) {
    out.set(col, row, crack);
    uint32_t turn = GroundMix(h) % 5;
    // The pixel above or below is set in the same column before the row changes, which keeps the
    // crack joined at its sides.
    if (turn == 0 && row + 1 < height) {
      out.set(col, row + 1, crack);
      ++row;
    } else if (turn == 1 && row > 0) {
      out.set(col, row - 1, crack);
      --row;
    }
  }
}

void PaintIceCrack(PixelWriter& out, uint32_t s) {
  int width = out.width(), height = out.height();
  uint32_t q = GroundMix(s - 792088324u);
  int col = int(q % uint32_t(width - 2)) + 1;
  int row = int((q >> 5) % uint32_t(height - 2)) + 1;
  int direction = (q & (1u << 14)) ? 1 : -1;
  int length = int((q >> 10) % 5) + 3;
  for (int step = 0; step < length; ++step) {
    // The row drifts without a limit of its own, so this test ends the crack at any border.
    if (col < 0 || col >= width || row < 0 || row >= height) break;
    out.set(col, row, {236, 246, 252});
    // 0 goes down, 1 goes up, 2 and 3 stay level. The column moves on at each step, so turns run
    // diagonally.
    uint32_t turn = GroundMix(s + 2011961552u + uint32_t(step) * kColumnStep) & 3;
    if (turn == 0) ++row;
    else if (turn == 1) --row;
    col += direction;
  }
}

void PaintIceBubbles(PixelWriter& out, uint32_t s) {
  int width = out.width(), height = out.height();
  int count = int(GroundMix(s + 1619981466u) % 3) + 1;
  for (int p = 0; p < count; ++p) {
    uint32_t v = s + 1538723943u + uint32_t(p) * kColumnStep;
    uint32_t t = hashHalfMix(v);
    int col = int((t ^ (t >> 16)) % uint32_t(width - 2)) + 1;
    // This equals (t ^ (t >> 16)) >> 6, so one half-mixed hash yields column and row from
    // different bits. The row stays at or above height - 3, which leaves room for the darker pixel
    // below.
    int row = int(((t >> 6) ^ (t >> 22)) % uint32_t(height - 4)) + 2;
    out.set(col, row, {245, 250, 255});
    out.set(col, row + 1, {128, 168, 198});
  }
}
}  // namespace

SDL_Surface* PaintEarth(int width, int height, int variant) {
  SDL_Surface* surface = NewSurface(width, height);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t d = s + uint32_t(y) * kRowStep + uint32_t(x) * kColumnStep;
      // The weights add up to 1, so g stays in 0..1. The period is the width, which lets pictures
      // stand side by side without a seam when the width is a multiple of 8.
      double g = 0.6 * ValueNoise2D(x, y, 8, width, variant, 1) + 0.4 * ValueNoise2D(x, y, 4, width, variant, 2);
      int j = int(GroundMix(d) % 13) - 6;
      uint32_t k = GroundMix(d - 458722841u) % 100;
      // With g = 0.5 and j = 3 the colour is 129, 84, 43.
      Rgb c{int(100 + 52 * g) + j, int(64 + 36 * g) + 2 * j / 3, int(32 + 20 * g) + j / 2};
      // Of 100 hash values 4 give a dark grain and the next 3 a light one.
      if (k < 4) c = {c.r - 28, c.g - 20, c.b - 10};
      else if (k <= 6) c = {c.r + 24, c.g + 16, c.b + 8};
      out.set(x, y, c);
    }
  }
  PaintPebbles(out, s);
  return surface;
}

SDL_Surface* PaintGrassTopSurface(SDL_Surface* earth, int variant, int edges) {
  SDL_Surface* surface = CopyOfEarth(earth);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  for (int x = 0; x < out.width(); ++x) {
    uint32_t c = s + uint32_t(x) * kColumnStep;
    // Limited to the picture's height because set does not check its row. Below this depth the
    // copied earth stays visible.
    int depth = std::min(GrassDepth(c, x, out.width(), edges), out.height());
    for (int r = 0; r < depth; ++r) {
      uint32_t t = GroundMix(c + 2004795789u + uint32_t(r) * kRowStep);
      uint32_t u = t & 7;
      Rgb colour;
      // The lowest row is tested first, so the dark rim is kept even where the grass is one row
      // deep.
      if (r == depth - 1) colour = u < 6 ? Rgb{45, 95, 29} : kGrassDark;
      else if (r == 0) colour = u < 5 ? kGrassLight : kGrassMid;
      else if ((t & 6) == 0) colour = kGrassLight;
      else colour = u < 6 ? kGrassMid : kGrassDark;
      out.set(x, r, colour);
    }
  }
  return surface;
}

SDL_Surface* PaintMossLineSurface(SDL_Surface* earth, int variant) {
  SDL_Surface* surface = CopyOfEarth(earth);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  for (int x = 0; x < out.width(); ++x) {
    uint32_t t = GroundMix(s - 953640981u + uint32_t(x) * kColumnStep);
    // About a fifth of the columns keep bare earth, which breaks up the line.
    if (t % 10 <= 1) continue;
    out.set(x, 0, (t & 16) ? kMoss : kMossLight);
    if (((t >> 8) & 3) == 0 && out.height() > 1) out.set(x, 1, kMossDark);
  }
  return surface;
}

SDL_Surface* PaintUndersideSurface(int width, int variant) {
  SDL_Surface* surface = NewSurface(width, 4);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t base = VariantBase(variant);
  for (int x = 0; x < width; ++x) {
    uint32_t t = GroundMix(base - 1239016699u + uint32_t(x) * kColumnStep);
    int s = int(t % 15);
    // s runs from 0 to 14, so the second channel varies by 3 at most around 47.
    out.set(x, 0, {65 + s, 47 + (s - 7) / 2, 26});
    uint32_t e = (t >> 4) % 10;
    int n = int((t >> 8) % 3);
    if (e <= 2) {
      // A strand of n + 1 pixels, 1 to 3, with a lighter tip; the longest one ends in row 3, the
      // strip's last.
      for (int r = 1; r <= n + 1; ++r) out.set(x, r, r == n + 1 ? Rgb{128, 92, 56} : Rgb{96, 64, 36});
    } else if (e <= 4) {
      out.set(x, 1, kMoss);
      if (t & 256) out.set(x, 2, kMossDark);
    }
  }
  return surface;
}

SDL_Surface* PaintGrassTuftsSurface(int width, int variant) {
  SDL_Surface* surface = NewSurface(width, 4);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  for (int x = 0; x < width; ++x) {
    uint32_t t = GroundMix(s + 382889545u + uint32_t(x) * kColumnStep);
    if (t % 3 == 0) continue;
    int k = int((t >> 4) & 3);
    // The tip stands k rows above the strip's bottom row: k = 3 reaches row 0, and k = 0 leaves a
    // single pixel without a stem.
    out.set(x, 3 - k, (t & 256) ? kGrassLight : kGrassMid);
    Rgb stem = (t >> 9) % 3 != 0 ? kGrassMid : kGrassDark;
    for (int r = 3 - k + 1; r <= 3; ++r) out.set(x, r, stem);
  }
  return surface;
}

SDL_Surface* PaintStoneSurface(int width, int height, int variant, int finish) {
  SDL_Surface* surface = NewSurface(width, height);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t d = s + uint32_t(y) * kRowStep - 321412456u + uint32_t(x) * kColumnStep;
      // The weighted noise gives a brightness from 118 to 144. At 0.5 it is 131, and with m = 4
      // the usual colour is 126, 132, 136.
      int b = int((0.4 * ValueNoise2D(x, y, 2, width, variant, 5) + 0.6 * ValueNoise2D(x, y, 4, width, variant, 6)) *
                      26 +
                  118);
      int m = int(GroundMix(d) % 11);
      uint32_t k = GroundMix(d - 1054756067u) % 100;
      int v = b + m;
      if (k < 3) out.set(x, y, {v + 21, v + 27, v + 29});
      else if (k <= 5) out.set(x, y, {v - 27, v - 19, v - 13});
      else out.set(x, y, {v - 9, v - 3, v + 1});
    }
  }
  // Drawn before the finish, so that light and moss also cover a crack that has climbed into the
  // top rows.
  PaintStoneCrack(out, s);
  if (finish == 1 || finish == 2) {
    for (int x = 0; x < width; ++x) {
      out.brighten(x, 0, {34, 34, 32});
      if (height > 1) out.brighten(x, 1, {14, 14, 12});
    }
  }
  if (finish == 2) {
    for (int x = 0; x < width; ++x) {
      // x / 3 gives three neighbouring columns the same hash, so moss appears or is missing in
      // patches of three.
      if (GroundMix(uint32_t(x / 3) * kColumnStep + s + 2109475379u) % 3 != 0) continue;
      uint32_t a = s - 1517226654u + uint32_t(x) * kColumnStep;
      out.set(x, 0, GroundMix(a) % 2 == 0 ? kMoss : kMossLight);
      if (GroundMix(a + kRowStep) % 3 == 0 && height > 1) out.set(x, 1, kMossDark);
    }
  }
  return surface;
}

SDL_Surface* PaintIceSurface(int width, int height, int variant, int snow) {
  SDL_Surface* surface = NewSurface(width, height);
  if (!surface) return nullptr;
  PixelWriter out(surface);
  uint32_t s = VariantBase(variant);
  int s0 = int(GroundMix(s + 202193417u) & 15);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t e = s + uint32_t(y) * kRowStep - 1636213622u + uint32_t(x) * kColumnStep;
      double n = ValueNoise2D(x, y, 8, width, variant, 7);
      int j = int(GroundMix(e) % 7) - 3;
      Rgb c{int(150 + 40 * n) + j, int(196 + 30 * n) + j, int(222 + 20 * n) + j};
      // The sum is constant along a diagonal, and s0 shifts the streaks per variant. Every 16
      // pixels the sums 0 and 1 give a bright streak and 2 a fainter edge.
      int streak = x + s0 + y;
      if ((streak & 14) == 0) c = {c.r + 30, c.g + 22, c.b + 14};
      else if ((streak & 15) == 2) c = {c.r + 12, c.g + 9, c.b + 6};
      out.set(x, y, c);
    }
  }
  PaintIceCrack(out, s);
  PaintIceBubbles(out, s);
  // Comes last, so that no crack or bubble shows through the snow in row 0.
  if (snow != 0) {
    for (int x = 0; x < width; ++x) {
      out.set(x, 0, {240, 248, 252});
      if (height > 1) out.brighten(x, 1, {30, 22, 14});
    }
  }
  return surface;
}
