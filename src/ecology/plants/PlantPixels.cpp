// Painting a plant sample by sample from its appearance: seed dot, earth row, flowers, leaf crown, bark,
// twigs, bare branches and grass. Pure functions, called by the renderer and the picture thread at once.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ecology/plants/PlantAppearance.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantSpecies.h"
#include "util/IntegerDivision.h"
#include "world/core/PositionHash.h"

namespace {

// Red goes in the top byte and opacity in the lowest. Channels must already lie in 0 to 255, or
// they run into each other. The result is never 0, which stands for transparent.
uint32_t Pack(int32_t r, int32_t g, int32_t b) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 255u; }

// Leaves turn brown and yellow where the draw lies above the plant's health.
uint32_t LeafShade(const PlantAppearance& a, double v, double s) {
  // Brown is tested first because its range lies inside the yellow one. At health 0.4, draws above
  // 0.95 are brown, those above 0.65 yellow and the rest take the leaf colour.
  if (v > a.health + 0.55) return ScaleRgb(150, 100, 45, s);
  if (v > a.health + 0.25) return ScaleRgb(200, 165, 55, s);
  return ScaleRgb(a.leafColour[0], a.leafColour[1], a.leafColour[2], s);
}

// Tries 3, 5 or 7 stems by size class and returns the colour of the first one that covers the
// sample, or 0. Each stem is worked out afresh from the position hash and its index, so all
// samples agree on where it stands.
uint32_t FlowerPixel(const PlantAppearance& a, double vx, double hgt, double jitter, int cs, int d) {
  const int n = 3 + 2 * a.sizeClass;
  const double hp = 0.5 / d;
  for (int i = 0; i < n; ++i) {
    const uint32_t u = a.positionHash * 374761393u - 382779813u + uint32_t(i) * 668265263u;
    const int co = int(3.0 * hashUnit(u)) - 1;
    int ox = 1, column = 4;
    // A stem moves to the left or right neighbour tile only if the shape covers it; otherwise it
    // stays in the base tile.
    if (co != 0 && a.grid[11 * Plant::GridColumns + co + 4] == 2) ox = co * cs + 1, column = co + 4;
    double hs = (5.0 * hashUnit(u + 198677742u) + 3.5) * (0.7 * a.grown + 0.3) * (0.25 * a.sizeClass + 1.0);
    // Keeps the head inside the shape: with 8 cells to a tile, a stem may reach 15.2 cells if the
    // tile above is marked, else 6.
    hs = std::min(hs, a.grid[10 * Plant::GridColumns + column] != 0 ? 1.9 * cs : double(cs - 2));
    // Without foliage only a stub of about 1.5 to 2.5 cells remains.
    if (a.foliage < 0.05f) hs = std::min(hs, hashUnit(u - 1849467035u) + 1.5);
    if (hgt < -0.5 || hgt > hs + 1.6) continue;
    const double lean = 2.0 * (hashUnit(u + 397355484u) - 0.5);
    const double x0 = hashUnit(u - 2048144777u) * (cs - 2) + ox;
    // The lean grows evenly up to the tip. Stems shorter than one cell use the plain height, which
    // avoids dividing by a tiny hs.
    const double xc = (hs >= 1.0 ? hgt / hs : hgt) * 1.2 * lean + x0;
    const bool green = a.health >= 0.35f && a.foliage >= 0.05f;
    const int32_t stemR = green ? 70 : 140, stemG = green ? 150 : 115;
    if (a.foliage >= 0.05f) {
      const double hx = vx - (1.2 * lean + x0);
      const double dist2 = (hgt - hs) * (hgt - hs) + hx * hx;
      if (a.yearPhase > 0.08f && a.yearPhase < 0.55f && a.health > 0.5f && a.senescence < 0.6f && dist2 < 3.3) {
        static constexpr int32_t petals[6][3] = {{215, 40, 50},   {250, 205, 40},  {80, 100, 225},
                                                 {245, 245, 245}, {165, 70, 190}, {245, 135, 40}};
        const int32_t* petal = petals[(a.genome >> 4) % 6u];
        // The usual centre has the same yellow as the second petal colour and would vanish on it,
        // so that one flower gets a brown centre.
        if (dist2 < 0.6) return petal[1] >= 181 && petal[2] < 100 ? 0x8c5a1effu : 0xfacd28ffu;
        return ScaleRgb(petal[0], petal[1], petal[2], (0.92 + 0.16 * jitter) * (hx >= 0.0 ? 0.9 : 1.08));
      }
      if (a.yearPhase >= 0.55f && a.yearPhase < 0.72f && dist2 < 2.0) return ScaleRgb(235, 232, 220, 0.9 + 0.15 * jitter);
    }
    if (hgt >= 0.0 && hgt <= hs && std::abs(vx - xc) < hp) return ScaleRgb(stemR, stemG, 60, 0.95 + 0.1 * jitter);
    if (a.foliage >= 0.05f) {
      const double side = std::abs(vx - xc);
      // A pair of leaves, one on each side, sits at 35 to 55 % of the stem's height.
      if (std::abs(hgt - (0.2 * hashUnit(u - 1650789293u) + 0.35) * hs) < hp && side >= hp && side < 1.6) {
        return Pack(int32_t(0.9 * (stemR - 10)), int32_t(0.9 * (stemG + 10)), 54);
      }
    }
  }
  return 0;
}

}  // namespace

// Blends the hashed values of the four surrounding lattice points with a smooth step. Adding a
// factor to h gives the hash of the next point over, so neighbouring squares share their edge
// values and the noise has no seams. A fraction of 0.25 gets weight 0.15625.
double SeededValueNoise(double x, double y, uint32_t seed) {
  const double fx0 = std::floor(x), fy0 = std::floor(y);
  const int32_t ix = int32_t(fx0), iy = int32_t(fy0);
  const double fx = x - fx0, fy = y - fy0;
  const double sx = (3.0 - 2.0 * fx) * fx * fx, sy = (3.0 - 2.0 * fy) * fy * fy;
  const uint32_t h = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u + seed * 2246822519u;
  const double q00 = hashUnit(h), q10 = hashUnit(h + 374761393u), q01 = hashUnit(h + 668265263u);
  const double q11 = hashUnit(h + 374761393u + 668265263u);
  return (q00 * (1.0 - sx) + q10 * sx) * (1.0 - sy) + (q01 * (1.0 - sx) + q11 * sx) * sy;
}

// Clamps each channel before packing, so a factor above 1 may overshoot: 250 * 1.08 becomes 255.
uint32_t ScaleRgb(int32_t r, int32_t g, int32_t b, double s) {
  auto channel = [s](int32_t c) { return std::clamp(int32_t(c * s), 0, 255); };
  return Pack(channel(r), channel(g), channel(b));
}

// x counts in steps of 1 / (d * e) cell and y in steps of 1 / d, from the top left of the base
// tile. The parts are tested from front to back and the first hit returns, so their order decides
// what hides what; 0 means transparent.
uint32_t PlantAppearance::pixel(int32_t x, int32_t y, int cs, int d, int e) const {
  // Coordinates left of and above the base tile are negative. Plain division would round -1 / 8 to
  // 0 and put that cell in the wrong tile.
  const int32_t cx = tn::FloorDiv(x, d * e), cy = tn::FloorDiv(y, d);
  const int32_t r = tn::FloorDiv(cx, cs), t = tn::FloorDiv(cy, cs);
  const int32_t column = r + 4, row = t + 11;
  constexpr int C = Plant::GridColumns, R = Plant::GridRows;
  if (column < 0 || column >= C || row < 0 || row >= R || grid[row * C + column] == 0) return 0;
  const bool baseTile = r == 0 && t == 0;
  if (isSeed) {
    // A seed is a single cell in the bottom row; one from a seed tile paints nothing here.
    if (fromSeedTile || !baseTile) return 0;
    return cx == cs / 2 && cy == cs - 1 ? FruitColour(genome) : 0;
  }
  const double vy = (y + 0.5) / d;
  // Zero lies at the top edge of the earth row, so the earth itself has a negative height and does
  // not sway.
  const double hgt = (cs - 1) - vy;
  const double sway = hgt > 0.0 ? swayAmplitude * std::pow(std::min(hgt / height, 1.0), 1.5) : 0.0;
  const double vx = (x + 0.5) / (d * e) - sway;
  // The column is taken after sway, so the hashed grain moves with the plant instead of standing
  // still while the plant slides over it.
  const uint32_t fc = uint32_t(int32_t(std::floor(d * vx)));
  const uint32_t k = (positionHash * 7u + fc) * 374761393u;
  const uint32_t yk = uint32_t(y) * 668265263u;
  if (baseTile && cy == cs - 1) return hashUnit(yk + 610608897u + k) >= 0.5 ? 0x503214ffu : 0x6e461effu;

  // Distance to the closest neighbour tile outside the shape, corners included; tiles beyond the
  // grid count as outside. Within 2 cells of it the crown thins out: a distance of 0.5 gives a
  // fade of 0.525.
  double nearest = 1e9;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if (dr == 0 && dc == 0) continue;
      const int cc = column + dc, rr = row + dr;
      if (cc >= 0 && cc < C && rr >= 0 && rr < R && grid[rr * C + cc] != 0) continue;
      const double inX = vx - cs * r, inY = vy - cs * t;
      const double dx = dc < 0 ? inX : dc > 0 ? cs - inX : 0.0;
      const double dy = dr < 0 ? inY : dr > 0 ? cs - inY : 0.0;
      nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
  }
  const double edgeFade = nearest < 2.0 ? 0.35 * (2.0 - nearest) : 0.0;
  const double jitter = hashUnit(k + yk - 1049374415u);
  const uint32_t k1 = k + yk;

  if (group == PlantFlowers) return FlowerPixel(*this, vx, hgt, jitter, cs, d);
  if (foliage > 0.01f) {
    const uint32_t crown = crownPixel(vx, vy, hgt, positionHash * 7u + fc, y, jitter, edgeFade, cs, d);
    // A gap in the crown falls through to the trunk, twigs and branches behind it.
    if (crown != 0) return crown;
  }

  // Trunk and bark.
  if (group != PlantBush && hgt >= 0.0 && hgt <= trunkLength) {
    const double tx = trunkWave(hgt) + cs / 2 - 0.5;
    const double taper = group == PlantConifer ? 0.8 : 0.55;
    const double flare = std::max(0.0, 1.6 * (1.0 - hgt / 2.5));
    // The foot widens over the lowest 2.5 cells. The lower limit keeps a young trunk one sample
    // row wide, 1 / d, so that it does not break up. At height 0 with maturity 1 and crownScale 2,
    // the half width is 1.8.
    const double hw = 0.5 * std::max(flare * maturity + crownScale * (1.0 - taper * hgt / trunkSpan), 1.0 / d);
    const double overlap = std::min(vx + 0.5 / d, tx + hw) - std::max(vx - 0.5 / d, tx - hw);
    // The trunk must cover at least 45 % of a 1 / d wide strip around the sample.
    if (overlap >= 0.45 / d) {
      const double across = (vx - tx) / std::max(hw, 0.5);
      // Light comes from the left: 1.1 at the left edge, 0.925 in the middle, 0.75 at the right.
      const double shade = across < -1.0 ? 1.1 : across > 1.0 ? 0.75 : 1.1 - 0.175 * (across + 1.0);
      if (species == 2 && woody && !deadWood && maturity > 0.25f) {
        if (hgt < 2.5 * maturity) {
          const uint32_t rough = uint32_t(int32_t(std::floor(2.0 * vx))) * 374761393u +
                                 uint32_t(int32_t(std::floor(2.0 * hgt))) * 668265263u + positionHash * 2246822519u;
          if (hashUnit(rough) < 0.6) return ScaleRgb(70, 66, 62, shade);
        }
        const double n = SeededValueNoise(0.9 * vx + 3.0, 0.9 * hgt, positionHash + 13u);
        if (n < 0.22) return ScaleRgb(40, 38, 36, shade);
        return ScaleRgb(barkColour[0], barkColour[1], barkColour[2], (0.94 + 0.08 * jitter) * shade);
      }
      const double roughness = species == 1 ? 1.8 : species == 0 ? 0.15 : 1.0;
      // Squeezed across and stretched along the trunk, the noise forms upright streaks; values
      // under 0.4 become cracks, which fade on trunks under 2 cells wide.
      const double n = SeededValueNoise(1.6 * vx, 0.25 * hgt, positionHash + 9u);
      double crack = n >= 0.4 ? 0.0 : (0.2 * maturity + 0.1) * roughness;
      if (hw < 1.0) crack *= hw;
      const double s = (0.92 + 0.12 * jitter) * (1.0 - crack) * shade;
      if (species == 7 && !deadWood) {
        // The second bark colour starts at 35 % of the trunk's length and is complete at about 68
        // %, weaker while maturity is under 0.5.
        const double w = std::clamp((hgt / std::max(double(trunkLength), 1.0) - 0.35) * 3.0, 0.0, 1.0) *
                         std::clamp(2.0 * maturity, 0.0, 1.0);
        return ScaleRgb(int32_t(barkColour[0] * (1.0 - w) + 200.0 * w), int32_t(barkColour[1] * (1.0 - w) + 116.0 * w),
                        int32_t(barkColour[2] * (1.0 - w) + 64.0 * w), s);
      }
      return ScaleRgb(barkColour[0], barkColour[1], barkColour[2], s);
    }
  }

  // Leafy twigs on broadleaf trunks.
  if (group == PlantBroadleaf && trunkLength >= 2.0f && foliage > 0.05f) {
    // Together with 0.55 this forms a unit vector, so along and across are true lengths in cells.
    constexpr double kOut = 0.8351646544245033;
    // Twigs start 3i + 2 to 3i + 3 cells up, so only four need a look. At height 12 these are i 2
    // to 5, starting between 8 and 18.
    const int first = std::max(0, int(std::floor((hgt - 6.0) / 3.0)));
    // The trunk clears from below as the plant grows: at grown 0.6 the lowest 40 % has no twigs.
    const double lowest = std::clamp((grown - 0.35) * 1.6, 0.0, 0.9) * trunkLength;
    for (int i = first; i <= first + 3; ++i) {
      const uint32_t u = positionHash * 374761393u + 1603997607u + uint32_t(i) * 668265263u;
      const double bh = hashUnit(u) + 3.0 * i + 2.0;
      if (bh < lowest || bh > trunkLength - 0.5) continue;
      const double sg = ((uint32_t(i) + positionHash) & 1u) ? 1.0 : -1.0;
      const double dxp = vx - (trunkWave(bh) + cs / 2 - 0.5), dyp = vy - ((cs - 1) - bh);
      const double along = -0.55 * dyp + kOut * sg * dxp;
      const double across = -0.55 * dxp - kOut * sg * dyp;
      const double length = 1.3 * hashUnit(u - 2048144777u) + 2.2;
      if (along < 0.3 || along > length) continue;
      // The leaf outline is half a sine wave, widest in the middle; little foliage narrows it to
      // as little as about half.
      if (std::abs(across) >= (0.5 * foliage + 0.5) * (0.95 * std::sin(std::numbers::pi * along / length) + 0.25)) continue;
      const double shade = std::clamp((0.93 + 0.14 * jitter) * (sg * across >= 0.0 ? 0.85 : 1.08), 0.45, 1.35);
      return LeafShade(*this, hashUnit(k1 + 142692037u), shade);
    }
  }

  // Bare branches.
  if (!(group == PlantConifer && foliage >= 0.6f)) {
    // The first segment in the list that covers the sample wins. Conifers with foliage of 0.6 or
    // more do not get here.
    for (int j = 0; j < segmentCount; ++j) {
      const BranchSegment& s = segments[j];
      if (s.part != 1 || !s.present) continue;
      const double pad = s.width + 0.5;
      // This cheap box test skips most of the work; its margin must stay at least as wide as the
      // radius used below.
      if (vx < std::min(s.baseX, s.tipX) - pad || vx > std::max(s.baseX, s.tipX) + pad ||
          vy < std::min(s.baseY, s.tipY) - pad || vy > std::max(s.baseY, s.tipY) + pad) {
        continue;
      }
      const double ux = s.tipX - s.baseX, uy = s.tipY - s.baseY;
      const double length2 = ux * ux + uy * uy;
      // A segment without length would divide by zero in the projection.
      if (length2 < 1e-6) continue;
      const double along = ((vx - s.baseX) * ux + (vy - s.baseY) * uy) / length2;
      double px = s.baseX, py = s.baseY, taper = 1.0;
      // Beyond either end the distance is measured to the end point, which rounds the caps;
      // between them the branch thins to 55 % at the tip.
      if (along > 1.0) {
        px = s.tipX, py = s.tipY, taper = 0.55;
      } else if (along >= 0.0) {
        px = s.baseX + along * ux, py = s.baseY + along * uy, taper = 1.0 - 0.45 * along;
      }
      const double radius = std::max(s.width * taper, 0.5 / d);
      if ((vx - px) * (vx - px) + (vy - py) * (vy - py) >= radius * radius) continue;
      const double s2 = (0.92 + 0.12 * jitter) * (px <= vx ? 0.82 : 1.0);
      if (!s.leafy && !deadWood) {
        return ScaleRgb((barkColour[0] + 130) / 2, (barkColour[1] + 118) / 2, (barkColour[2] + 104) / 2, s2);
      }
      return ScaleRgb(barkColour[0], barkColour[1], barkColour[2], 0.9 * s2);
    }
  }

  // Grass at the foot.
  if (baseTile && !deadWood && health > 0.15f && cy >= cs - 4) {
    // Takes x before sway, so the grass stands still while the plant moves.
    const uint32_t g = uint32_t(tn::FloorDiv(x, e));
    const uint32_t hg = g * 668265263u + positionHash * 374761393u;
    if (hashUnit(hg - 382779813u) < 0.5) {
      double lb = 2.99 * hashUnit(hg + 1864042706u);
      if (grown + 0.3 < 1.0) lb *= grown + 0.3;
      const int32_t up = (cs - 1) * d - 1 - y;
      // Blades are cut to whole cells, at most three, counted up from the earth row. About half
      // the columns have one.
      if (up < (int32_t(lb) + 1) * d) {
        const double hc = std::clamp(double(health), 0.0, 1.0);
        const double s3 = 0.75 + 0.12 * up / d;
        return ScaleRgb(int32_t(150.0 * (1.0 - hc) + 85.0 * hc), int32_t(130.0 * (1.0 - hc) + 160.0 * hc), 60, s3);
      }
    }
  }
  return 0;
}

// Returns 0 where no leaf covers the sample, and pixel then looks at the parts behind.
uint32_t PlantAppearance::crownPixel(double vx, double vy, double hgt, uint32_t fineHash, int32_t y, double jitter,
                                     double edgeFade, int cs, int d) const {
  const uint32_t P = positionHash;
  // Shifting by the position hash gives plants different patterns from the same noise.
  const double nx = double(P % 23u) + vx, ny = double(P % 17u) + vy;
  const double n = 0.65 * SeededValueNoise(nx / 2.6, ny / 2.6, P) + 0.35 * SeededValueNoise(nx / 1.2 + 9.1, ny / 1.2 + 3.7, P);
  const uint32_t kc = fineHash * 374761393u + uint32_t(y) * 668265263u;
  const double gap = hashUnit(kc - 55985705u);
  const double th = 0.1 + 0.3 * (1.0 - foliage);
  // At full foliage the limit is 1.1 and no draw fails; at 0.2 it is 0.34, so about a third of the
  // samples may carry leaves.
  const bool leafGate = gap < 0.95 * foliage + 0.15;
  if (group == PlantConifer) return branchPixel(vx, vy, hgt, fineHash, y, jitter, edgeFade, cs, n, leafGate, th, d);

  double best = 0.0;
  const LeafBlob* blob = nullptr;
  for (int i = 0; i < blobCount; ++i) {
    const LeafBlob& b = blobs[i];
    // Samples up to 1.5 cells outside a blob still count, so the noise can push leaves past its
    // round edge.
    if (std::abs(vx - b.x) > b.radius + 1.5 || std::abs(vy - b.y) > b.radius + 1.5) continue;
    // 1 at the centre, 0 on the edge and negative beyond it: 2 cells off the centre of a blob of
    // radius 4 gives 0.75.
    const double v = 1.0 - ((vx - b.x) * (vx - b.x) + (vy - b.y) * (vy - b.y)) / (double(b.radius) * b.radius);
    if (blob == nullptr || v > best) best = v, blob = &b;
  }
  if (blob == nullptr) return 0;
  const double val = (n - 0.5) * (group == PlantBush ? 0.9 : 0.85) + best + 0.2 * (jitter - 0.5) - edgeFade;
  if (val <= th || !leafGate) return 0;
  const double r = blob->radius;
  const double l = 0.85 * (vy - blob->y) / r + 0.55 * (vx - blob->x) / r;
  // Each blob is lit from the upper left; the next lines do the same for the crown as a whole, so
  // blobs on its lower right are darker.
  const double q = std::clamp(-l, -1.0, 1.0);
  const double c = -(0.55 * (vx - crownCentreX) + 0.85 * (vy - crownCentreY)) / crownRadius;
  const double cl = c < -1.0 ? 0.68 : c > 1.0 ? 1.12 : 0.9 + 0.22 * c;
  double shade = (cl + 0.1 * q) * (0.8 + 0.35 * SeededValueNoise(vx / 1.7 + 3.3, vy / 1.7 + 1.1, P + 5u));
  if (n < 0.32 && best > 0.35) shade *= 0.72;
  // At whole-cell samples the fine leaf pattern would only flicker, so plain grain replaces it.
  if (d < 2) {
    shade *= 0.93 + 0.14 * jitter;
  } else {
    const double a = 1.4 * vx + 0.7 * vy, a2 = 1.4 * vy - 0.4 * vx;
    const double m = SeededValueNoise(a, a2, P + 77u);
    // Small holes open only near the crown's ragged edge; deeper inside, the same spots are
    // darkened instead.
    if (m < 0.22 && val < th + 0.35) return 0;
    const double factor = m < 0.3 ? 0.68 : SeededValueNoise(a + 0.35, a2 + 0.35, P + 77u) >= m - 0.08 ? 0.96 : 1.12;
    shade *= (0.96 + 0.08 * jitter) * factor;
  }
  const uint32_t yb = uint32_t(y) * uint32_t(-953640981) + fineHash * 1124284179u;
  // Blossoms are left off the shaded side of a blob, and about one sample in twenty gets one.
  if (bloomStage == 1 && q > -0.3 && hashUnit(yb - 2112576807u) > 0.95) return blossomColour;
  if (bloomStage == 2 && hashUnit(yb - 1913899065u) > (group == PlantBush ? 0.93 : 0.965)) return fruitColour;
  if (q > 0.35 && jitter > 0.82) shade *= 1.12;
  const double v = hashUnit(kc + 142692037u);
  const double s = std::clamp(shade, 0.45, 1.35);
  // The same limits and colours as LeafShade; change both together, or twigs and crown wither
  // differently.
  if (v > health + 0.55) return ScaleRgb(150, 100, 45, s);
  if (v <= health + 0.25) return ScaleRgb(leafColour[0], leafColour[1], leafColour[2], s);
  return ScaleRgb(200, 165, 55, s);
}
