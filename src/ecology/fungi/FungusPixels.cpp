// The pictures of a fungus: one sample per cell (itemPixel) and the finer procedural picture at quarter
// cells (finePixel): fly agaric, porcini, cap mushroom clusters and the shelves of tree fungi. Wilting
// turns every colour towards brown.
#include <algorithm>
#include <cmath>

#include "ecology/fungi/FungusPopulation.h"
#include "ecology/fungi/FungusScene.h"
#include "world/core/PositionHash.h"

namespace {

// Shaded pulls every colour of the fine picture towards this brown. itemPixel has the same brown
// worked into some of its literals, as in 232 - 122 * a, which ends at 110, so a change here must
// be carried over there too.
constexpr double kWiltR = 110.0, kWiltG = 85.0, kWiltB = 60.0;

// The fraction is cut off before the clamp, so 254.9 becomes 254; shades above 1 may push a
// channel past 255 and end at 255.
uint32_t Channel(double c) { return uint32_t(std::clamp(int(c), 0, 255)); }

// Red sits in the top byte and the low byte is a constant 255. A painted pixel is therefore never
// 0, the value the picture functions return where the fungus covers nothing.
uint32_t PackClamped(double r, double g, double b) {
  return Channel(r) << 24 | Channel(g) << 16 | Channel(b) << 8 | 255u;
}

// Base colour times shade k, moved towards the wilt brown by a.
uint32_t Shaded(double r, double g, double b, double k, double a) {
  // The shade is applied before the wilt, so grain and highlights fade along with the colour: at a
  // = 1 the result is the plain brown whatever k was. Red 212 with k = 1 and a = 0.5 gives 161.
  r *= k, g *= k, b *= k;
  return PackClamped(r + (kWiltR - r) * a, g + (kWiltG - g) * a, b + (kWiltB - b) * a);
}

// Smooth noise along a line.
double Noise(uint32_t base, double t) {
  // Each whole number has its own hashed value, and the blend weight runs from 0 to 1 with no
  // slope at either end. Neighbouring stretches therefore join without a kink; halfway between
  // them the weight is 0.5.
  const double k = std::floor(t), f = t - k;
  auto g = [base](double n) { return hashUnit(base + uint32_t(int32_t(n) + 1000) * 668265263u); };
  const double g0 = g(k), g1 = g(k + 1.0);
  return g0 + (g1 - g0) * (3.0 - 2.0 * f) * f * f;
}

// The grain shade of a fungus at (p, w).
double Grain(uint32_t seed, double p, double w) {
  // Halving before the floor makes patches two units wide, which is one cell in finePixel's
  // coordinates: p = 0 and p = 1.9 both give 50, p = 2 gives 51.
  const uint32_t cp = uint32_t(int32_t(std::floor(0.5 * p + 50.0)));
  const uint32_t cw = uint32_t(int32_t(std::floor(0.5 * w + 50.0)));
  return 0.94 + 0.12 * hashUnit((cp * 7919u + seed) * 374761393u + 1665364964u + cw * 668265263u);
}

// The floor keeps stripes even across zero: -0.5 goes to -1 and is odd, 0.5 goes to 0 and is even.
// Plain truncation would put both in one stripe of double width.
bool Odd(double v) { return (int64_t(std::floor(v)) & 1) != 0; }

uint32_t TreeFungus(const FungusDrawItem& item, double s, double a, uint32_t q, double u, double v) {
  // The shelf starts at the cell's edge, not its centre: at u = 1 growing left for dir <= 0, at u
  // = -1 growing right otherwise.
  const double out = item.dir <= 0 ? 1.0 - u : u + 1.0;  // distance away from the wood
  if (out < 0.0) return 0;
  const uint32_t bases[2] = {q - 1636213622u, q - 1636213622u - 2048144777u};
  // A second, shorter and thinner shelf appears above s = 0.55. The lower one is tried first and
  // wins where both cover the pixel.
  for (int k = 0; k < (s > 0.55 ? 2 : 1); ++k) {
    const uint32_t b = bases[k];
    const double width = (0.3 * Noise(b + 198677742u, 0.8 * v) + 0.85) * (5.0 * s + 3.0) * (k == 1 ? 0.7 : 1.0);
    const double thick = (1.4 * s + 1.4) * (k == 1 ? 0.8 : 1.0);
    // Leaving here keeps f below 1 for the profile. The lower shelf only passes the pixel on,
    // since the upper one has an outline of its own.
    if (out >= width) {
      if (k == 0) continue;
      return 0;
    }
    const double f = out / width;
    // The fourth power keeps the shelf thick for most of its width and rounds it off near the rim:
    // 0.97 at f = 0.5, but 0.59 at f = 0.9.
    const double profile = std::sqrt(std::max(0.0, 1.0 - f * f * f * f));
    const double bottom = k * (1.6 * s + 3.0) + 0.8 * (Noise(b, 0.7 * out) - 0.5);
    const double top = thick * profile + bottom + 0.6 * (1.0 - f);
    if (v < bottom || v > top) continue;
    // Drawn from q and not from b, so both shelves of one fungus get the same colouring.
    const bool warm = hashUnit(q + 1643745336u) >= 0.5;
    double r, g, bl;
    if (v >= bottom + 0.7) {
      if (f > 0.82) {
        warm ? (r = 242, g = 216, bl = 136) : (r = 216, g = 208, bl = 192);
      } else {
        const bool odd = Odd(1.6 * out + 1.2 * (Noise(q - 1238858138u, 1.3 * v) - 0.5));
        if (warm) {
          odd ? (r = 232, g = 154, bl = 48) : (r = 210, g = 122, bl = 34);
        } else {
          odd ? (r = 122, g = 114, bl = 104) : (r = 94, g = 88, bl = 80);
        }
      }
    } else {
      warm ? (r = 232, g = 210, bl = 122) : (r = 184, g = 173, bl = 152);
    }
    const double shade = Grain(item.seed, out, v) * (v > top - 0.8 ? 1.12 : 1.0);
    return Shaded(r, g, bl, shade, a);
  }
  return 0;
}

uint32_t CapCluster(const FungusDrawItem& item, double s, double a, uint32_t q, double u, double v) {
  constexpr double kOffsets[4] = {-2.6, -0.8, 1.0, 2.8};
  const int count = hashUnit(q + 263865822u) < 0.5 ? 4 : 3;
  for (int i = 0; i < count; ++i) {
    // The first mushroom is there from the start, the second waits for s = 0.5 and the third for
    // 0.75. Wilting lowers s, so they disappear again in reverse order.
    if (i > 0 && s < 0.25 * (i + 1)) continue;
    const uint32_t ui = q - 310547776u - uint32_t(i) * 86930369u;
    const double o = kOffsets[i];
    const double h = (0.6 * hashUnit(ui) + 0.7) * (3.8 * s + 2.0);
    const double lean = 0.3 * (hashUnit(ui - 1379879514u) - 0.5) + 0.1 * o;
    if (v >= 0.0 && v < h) {
      const double t = std::clamp(v / h, 0.0, 1.0);
      // The stem curves with the square of its height and at t = 1 has moved by h * lean, exactly
      // where dxc centres the cap. Change both together or the cap comes off its stem.
      const double dxs = u - (t * t * h * lean + 1.15 * o);
      if (std::fabs(dxs) < 0.2 * s + 0.6) {
        const double f = v <= h - 1.0 ? 1.0 : 0.8;
        return dxs < 0.0 ? Shaded(240, 230, 204, f, a) : Shaded(216, 204, 176, f, a);
      }
    }
    const double tilt = std::clamp(0.8 * lean, -0.35, 0.35);
    const double dxc = u - (1.15 * o + h * lean);
    // Turns the pixel into the cap's own tilted frame: along runs up its axis from the stem's top,
    // across runs over its width.
    const double along = dxc * std::sin(tilt) + (v - h) * std::cos(tilt);
    const double across = dxc * std::cos(tilt) - (v - h) * std::sin(tilt);
    const double capHeight = 1.4 * s + 1.4;
    if (along < -0.4 || along >= capHeight) continue;
    // Narrows in a straight line to 35 percent at the tip; for s = 1 the half width goes from 3.0
    // to 1.05 before the noise. The max stops the rim below the stem's top from growing wider.
    const double half = (1.0 - 0.65 * std::max(along, 0.0) / capHeight) * (1.6 * s + 1.4) *
                        (0.2 * Noise(q - 382779813u, 1.5 * across + 9.0 * i) + 0.9);
    if (std::fabs(across) > half) continue;
    double shade = (across < 0.0 && along > 0.3 ? 1.14 : 1.0) * Grain(item.seed, across + 5.0 * i, along);
    if (std::fabs(across) > half - 0.6 && along > 0.3) shade *= 0.85;
    if (along < 0.5) return Shaded(232, 214, 176, shade, a);
    if (along <= capHeight - 1.0 || std::fabs(across) >= 0.8) return Shaded(200, 149, 90, shade, a);
    return Shaded(138, 90, 48, shade, a);
  }
  return 0;
}

uint32_t Mushroom(const FungusDrawItem& item, double s, double a, uint32_t q, double u, double v) {
  const bool porcini = item.kind == FungusPorcini;
  const double h = porcini ? 3.5 * s + 2.5 : 4.0 * s + 3.0;
  const double capHalf = porcini ? 4.4 * s + 2.4 : 4.6 * s + 2.0;
  const double capHeight = (porcini ? 2.8 * s + 2.4 : 2.6 * s + 1.8) * (s < 0.4 ? 1.25 : 1.0);
  const double lean = (hashUnit(q + 505892552u) - 0.5) * (porcini ? 1.0 : 1.6);
  const double slope = 0.25 * (hashUnit(q - 873986962u) - 0.5);
  constexpr double kBendAbove = 2.5351817e-06;  // sin(3.14159), what the bend keeps above the stem

  // The stem is tested before the cap and reaches half a unit above h, so it covers the cap's
  // underside where they overlap.
  if (v >= 0.0 && v < h + 0.5) {
    const double t = v / h;
    const double bend = t < 0.0 ? 0.0 : t > 1.0 ? kBendAbove : std::sin(3.14159 * t);
    const double dxs = u - (bend * lean + slope * v);
    // A porcini stem swells towards the ground, for s = 1 from 1.9 at the top to 2.9. The max
    // matters above h, where squaring a negative 1 - t would widen it again. The other kind gets a
    // foot in its lowest two units.
    double half = porcini ? std::pow(std::max(0.0, 1.0 - t), 2.0) * s + 0.9 * s + 1.0
                          : (1.0 - 0.25 * t) * (0.45 * s + 0.75) + (v < 2.0 ? (1.0 - 0.5 * v) * s : 0.0);
    half *= 0.16 * Noise(q + 1864042706u, 0.9 * v) + 0.92;
    const bool ring = !porcini && s > 0.35 && std::fabs(v - (h - 1.2)) < 0.3 * Noise(q - 184102071u, 2.0 * dxs) + 0.5;
    // Widened before the coverage test, so the ring stands out beyond the stem on both sides.
    if (ring) half += 0.3 * Noise(q + 2062720448u, v) + 0.7;
    if (std::fabs(dxs) <= half) {
      double f = dxs < -0.3 * half ? 1.08 : dxs > 0.4 * half ? 0.84 : 1.0;
      double r, g, b;
      if (ring) {
        r = 250, g = 246, b = 238;
      } else {
        if (v > h - 1.0) f *= 0.8;
        if (porcini) {
          const bool net = v > 0.4 * h && Odd(1.5 * dxs + v) && Odd(1.5 * v);
          net ? (r = 196, g = 173, b = 132) : (r = 220, g = 201, b = 162);
        } else {
          const uint32_t cx = uint32_t(int32_t(std::floor(2.0 * dxs)));
          const uint32_t cy = uint32_t(int32_t(std::floor(2.0 * v)));
          const bool soiled =
              v < 1.6 && hashUnit((cx * 7919u + item.seed) * 374761393u - 780135297u + cy * 668265263u) < 0.4;
          soiled ? (r = 210, g = 203, b = 188) : (r = 242, g = 239, b = 230);
        }
      }
      return Shaded(r, g, b, f * Grain(item.seed, dxs, v), a);
    }
  }

  const double tilt = std::clamp(1.2 * (0.3 * (hashUnit(q + 2041100820u) - 0.5) + slope), -0.35, 0.35);
  // The same shift the stem has at its top, so that the cap stays centred on it; it must follow
  // any change to dxs.
  const double dxc = u - (slope * h + kBendAbove * lean);
  const double along = dxc * std::sin(tilt) + (v - h) * std::cos(tilt);
  // An early way out that must not cut the cap: with the noise at 1 and across at capHalf, the
  // divisor of rho reaches 1.08 * 1.06 = 1.145 times capHeight.
  if (along < -0.5 || along >= 1.15 * capHeight) return 0;
  const double across = dxc * std::cos(tilt) - (v - h) * std::sin(tilt);
  const double rho = std::max(along, 0.0) /
                     ((0.08 * across / capHalf + 1.0) * (0.16 * Noise(q + 14575671u, 0.5 * across) + 0.9) * capHeight);
  if (rho > 1.0) return 0;
  // The 17.0 reads the noise elsewhere for the right half, so the two sides of the cap are not
  // mirror images.
  const double half = std::sqrt(std::max(0.0, 1.0 - rho * rho * rho)) * capHalf *
                      (0.12 * Noise(q - 2033569106u, 0.8 * along + (across >= 0.0 ? 17.0 : 0.0)) + 0.93);
  if (std::fabs(across) > half) return 0;
  // The lower bound keeps m small near the tip, where half goes to zero.
  const double m = across / std::max(half, 0.5);
  double shade = 1.0 + 0.22 * (rho - 0.4) - 0.16 * m;
  if (std::fabs(across) > half - 0.7 && along > 0.3) shade *= 0.84;
  shade *= Grain(item.seed, across, along);
  if (along < 0.5) return porcini ? Shaded(226, 212, 142, shade, a) : Shaded(240, 232, 210, shade, a);
  if (porcini) {
    return std::fabs(m) > 0.82 && rho < 0.5 ? Shaded(168, 122, 72, shade, a) : Shaded(122, 74, 38, shade, a);
  }
  if (s > 0.25) {
    // One spot at most per square of a grid laid in the cap's frame, so the spots tilt with it. A
    // pixel tests only its own square, which cuts off a spot that reaches over the border.
    const double px = 0.75 * (across + 8.0), py = 0.75 * along;
    const double cx = std::floor(px), cy = std::floor(py);
    const uint32_t hh = (uint32_t(int32_t(cx)) * 7919u + item.seed) * 374761393u + uint32_t(int32_t(cy)) * 668265263u;
    if (hashUnit(hh - 1834891364u) < 0.6 && std::fabs(m) < 0.92) {
      const double sx = cx + 0.25 + 0.5 * hashUnit(hh + 1466687222u), sy = cy + 0.25 + 0.5 * hashUnit(hh - 581457555u);
      const double radius = 0.25 * hashUnit(hh + 213253413u) + 0.18;
      if ((px - sx) * (px - sx) + (py - sy) * (py - sy) <= radius * radius) return Shaded(250, 244, 234, shade, a);
    }
  }
  return Shaded(212, 42, 28, shade, a);
}

// A channel of the cell picture moved towards the wilt brown by a.
uint32_t Wilted(double r, double g, double b, double a) { return Shaded(r, g, b, 1.0, a); }

}  // namespace

uint32_t FungusScene::itemPixel(const FungusDrawItem& item, int32_t col, int32_t row) {
  const float a = item.ageFade;
  // Wilting shrinks the fungus to as little as half its size: size 0.15 fully faded gives 0.075,
  // which is no longer drawn.
  const float s = (1.0f - 0.5f * a) * item.size;
  if (s < 0.08f) return 0;
  // Rows count downwards, so h is the height above the fungus's own row.
  const int32_t dx = col - item.x, h = item.y - row;
  if (item.kind == FungusTree) {
    const int32_t w = int32_t(std::lround(2.0f * s)) + 1;
    // Mirrors the column, so that one set of tests serves shelves growing left or right.
    const int32_t mc = dx * item.dir;
    for (int32_t k = 0; k < (s > 0.6f ? 2 : 1); ++k) {
      if (h == 2 * k && mc >= 0 && mc < w - k) {
        if (mc == w - k - 1) return PackClamped(232 - 122 * a, 192 - 107 * a, 112 - 52 * a);
        return PackClamped(194 - 84 * a, 127 - 42 * a, 44 + 16 * a);
      }
      // The underside, one cell shorter than the shelf above it; for the lower shelf this is h =
      // -1, the row below the fungus's own.
      if (h == 2 * k - 1 && mc >= 0 && mc < w - k - 1) return PackClamped(142 - 32 * a, 90 - 5 * a, 36 + 24 * a);
    }
    return 0;
  }
  if (item.kind == FungusCaps) {
    for (int32_t i = 0; i < 3; ++i) {
      if (i > 0 && s < 0.35f * (i + 1)) continue;
      const uint32_t u = item.seed * 374761393u - 978813039u + uint32_t(i) * 668265263u;
      const int32_t hi = int32_t(std::lround((hashUnit(u) + 1.0) * s)) + 1;
      const int32_t dxi = dx - (2 * i - 2);
      if (dxi == 0 && h >= 0 && h < hi) return PackClamped(239 - 129 * a, 230 - 145 * a, 210 - 150 * a);
      if (h != hi) continue;
      if (dxi == 0 || dxi == 1) return PackClamped(201 - 91 * a, 160 - 75 * a, 102 - 42 * a);
      if (dxi == -1) return PackClamped(226 - 116 * a, 196 - 111 * a, 142 - 82 * a);
    }
    return 0;
  }
  if (h < 0) return 0;
  const bool porcini = item.kind == FungusPorcini;
  const int32_t stemHeight = int32_t(std::lround(2.0f * s)) + 1;
  const int32_t capHalf = int32_t(std::lround(1.5f * s));
  const int32_t capRows = 1 + (s > 0.45f ? 1 : 0);
  const int32_t wide = porcini && s > 0.5f ? 1 : 0;
  if (h < stemHeight) {
    if (dx < 0 || dx > wide) return 0;
    const double f = dx == 0 ? 1.0 : 0.9;
    return porcini ? Wilted(217 * f, 199 * f, 160 * f, a) : Wilted(242 * f, 239 * f, 230 * f, a);
  }
  if (h >= stemHeight + capRows) return 0;
  const int32_t j = h - stemHeight;
  // The upper of two cap rows is one cell shorter at each end: for s = 1 the lower spans dx -3 to
  // 3, the upper -2 to 2, plus one on the right for a wide porcini.
  const int32_t top = j == 1 && capRows == 2 ? 1 : 0;
  if (dx < top - capHalf - 1 || dx > capHalf + 1 - top + wide) return 0;
  const double f = j == capRows - 1 && dx <= 0 ? 1.15 : 1.0;
  if (porcini) return j == 0 ? Shaded(110, 64, 32, f, a) : Shaded(138, 84, 48, f, a);
  // Marks every fourth cell along a row; the seed shifts the pattern, and 24 keeps the sum
  // positive for columns left of the stem.
  if (s > 0.3f && ((uint32_t(3 * dx + 24 + 5 * j) + item.seed) & 3u) == 0) return Shaded(250, 244, 234, f, a);
  return Shaded(212, 42, 28, f, a);
}

uint32_t FungusScene::finePixel(const FungusDrawItem& item, int32_t hx, int32_t hy, int32_t r) {
  const double a = item.ageFade;
  const double s = (1.0 - 0.5 * a) * item.size;
  if (s < 0.08) return 0;
  const uint32_t q = item.seed * 374761393u;
  const double half = r / 2.0;
  // Samples pixel centres in units of half a cell, with u = 0 at the middle of the fungus's cell
  // and v = 0 at its lower edge. With r = 4 and item.x = 10, hx = 40 gives u = -0.75 and hx = 43
  // gives 0.75.
  const double u = ((hx + 0.5) - (item.x * r + half)) / half;
  const double v = ((item.y + 1) * r - (hy + 0.5)) / half;
  switch (item.kind) {
    case FungusTree: return TreeFungus(item, s, a, q, u, v);
    case FungusCaps: return CapCluster(item, s, a, q, u, v);
    default: return Mushroom(item, s, a, q, u, v);
  }
}
