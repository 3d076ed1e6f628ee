// The needle crown of spruce, fir and pine: sprays around the leafy branches, whorls along the upper
// trunk, a conical core, cones in the fruit stage. Pure arithmetic on the appearance.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ecology/plants/PlantAppearance.h"
#include "world/core/PositionHash.h"

namespace {

// The best needle candidate found so far.
struct Needle {
  // Lies far below any real candidate, so the first one offered replaces it.
  double value = -1e9;
  double offset = 0.0;  // vertical offset from the branch
  double along = 0.0;   // 0..1 along the branch
  double length = 0.0;  // cells along the branch
  double angle = 0.0;
  double side = 1.0;
  bool droop = false;
};

}  // namespace

// Each spray, whorl and the trunk core offers a value that is 1 on its axis, 0 at its edge and
// negative beyond. The highest wins, and its offset, length and angle then choose texture and
// shade. A cone returns before the threshold is tested, so it shows even where needles would not.
uint32_t PlantAppearance::branchPixel(double vx, double vy, double hgt, uint32_t fineHash, int32_t y, double jitter,
                                      double edgeFade, int cs, double n, bool leafGate, double th, int d) const {
  const uint32_t P = positionHash;
  const bool spruce = species == 5, fir = species == 6, pine = species == 7;
  Needle best;
  bool cone = false;

  for (int j = 0; j < segmentCount; ++j) {
    const BranchSegment& seg = segments[j];
    if (seg.part != 1 || !seg.leafy) continue;
    const double x0 = seg.baseX, y0 = seg.baseY, x1 = seg.tipX, y1 = seg.tipY;
    const double ux = x1 - x0, uy = y1 - y0;
    const double sigma = ux < 0.0 ? -1.0 : 1.0;
    const uint32_t hj = P * 374761393u - uint32_t(j) * 758613327u;
    // These margins also cap the reach of a spray: cells farther out get nothing from this branch.
    if (vx < std::min(x0, x1) - 4.5 || vx > std::max(x0, x1) + 4.5) continue;
    if (vy < std::min(y0, y1) - 5.0 || vy > std::max(y0, y1) + 6.0) continue;
    const double length2 = ux * ux + uy * uy;
    // A branch of almost no length would make the division by length2 below blow up.
    if (length2 < 1e-6) continue;
    const double length = std::sqrt(length2);
    const double s = std::clamp(((vx - x0) * ux + (vy - y0) * uy) / length2, 0.0, 1.0);
    double R = 0.0;
    if (spruce) {
      double py = y0 + s * uy;
      // Bends the outer part of a spruce branch upward, y growing downward: nothing at s = 0.6,
      // 0.4 cells at 0.8, 1.6 at the tip.
      if (s > 0.6) py -= 1.6 * ((s - 0.6) / 0.4) * ((s - 0.6) / 0.4);
      const double dy = vy - py, dx = vx - (x0 + s * ux);
      R = (0.35 * sizeClass + 1.6) * (1.0 - 0.5 * s) + 0.5;
      // Weighting dx by 0.3 stretches the spray sideways, and the smaller radius above the axis
      // makes it reach deeper below than above.
      double v = 1.0 - std::sqrt(0.3 * dx * dx + dy * dy) / (dy < 0.0 ? 0.7 * R : R);
      if (dy > 0.0 && s > 0.15 && s < 0.95) {
        // The hash takes the column but not the height, so all samples of a column share one w and
        // form a hanging strand.
        const uint32_t curtain = (uint32_t(j) * 31u + P) * 374761393u + 1069331738u +
                                 uint32_t(int32_t(std::floor(d * vx))) * 668265263u;
        const double w = hashUnit(curtain);
        if (w > 0.3) {
          const double hang = (2.2 * w + 1.2) * std::sin(std::numbers::pi * s) + R;
          // A strand thins from 0.55 at the branch to 0.25 at its lower end; the max keeps it from
          // weakening a denser spray.
          if (dy < hang) v = std::max(v, 0.25 + 0.3 * (1.0 - dy / hang));
        }
      }
      if (v > best.value) best = Needle{v, dy, s, length * s, best.angle, sigma, false};
    } else if (fir) {
      const double py = y0 + s * uy + 0.9 * s * s;
      const double dy = vy - py, dx = vx - (x0 + s * ux);
      R = (0.4 * sizeClass + 2.7) * (1.0 - 0.3 * s) + 0.7;
      const double v = 1.0 - std::sqrt(dy * dy + 0.3 * dx * dx) / (dy < 0.0 ? 0.6 * R : R);
      // The needles count as drooping once they lie more than 0.3 R below the axis, for example
      // beyond 0.9 cells with R = 3.
      if (v > best.value) best = Needle{v, dy, s, length * s, best.angle, sigma, 0.3 * R < dy};
    } else if (pine) {
      // Pine carries four tufts near 0.25, 0.5, 0.75 and 1.0 of the branch, each shifted a little
      // by its hash; one pushed past the tip is put back on it.
      for (int k = 0; k < 4; ++k) {
        const uint32_t w = hj - 1376168523u + uint32_t(k) * 668265263u;
        double a = 0.25 * k + 0.25 + 0.1 * (hashUnit(w) - 0.5);
        double size = 0.7 + 0.3 * a;
        if (a > 1.0) a = 1.0, size = 1.0;
        const double cy = y0 + a * uy - 0.8 - 2.0 * (hashUnit(w + 596033226u) - 0.3);
        const double cx = x0 + a * ux;
        const double dxT = vx - cx, dyT = 0.95 * (vy - cy);
        R = (1.2 * hashUnit(w - 2048144777u) + 2.4) * (0.1 * sizeClass + 0.8) * size;
        const double v = 1.0 - std::sqrt(dxT * dxT + dyT * dyT) / R;
        if (v > best.value) {
          // Pine's texture uses only the angle, so length and side are not set here.
          best.value = v, best.offset = dyT, best.along = a, best.angle = std::atan2(dyT, dxT);
        }
        if (bloomStage == 2 && k == 1 && hashUnit(hj - 1177490781u) < 0.35 && std::abs(dxT) < 0.6 &&
            std::abs(vy - (cy + 0.7 * R)) < 0.6) {
          cone = true;
        }
      }
    }
    // Spruce and fir bear cones only on branches that start above 55% of the trunk length, for
    // example above 11 cells on a trunk of 20. The block uses the R computed above, so it must
    // follow the spray.
    if (bloomStage == 2 && (spruce || fir) && trunkLength * 0.55 < (cs - 1) - y0 && hashUnit(hj - 978813039u) < 0.6) {
      const double f = 0.4 * hashUnit(hj + 1268009480u) + 0.4;
      if (std::floor(x0 + f * ux) == std::floor(vx)) {
        double cy = y0 + f * uy;
        // Spruce cones hang below the branch, fir cones stand on top of it.
        if (spruce) {
          cy += 0.6 * R;
          if (vy > cy && vy < cy + 2.6) cone = true;
        } else {
          cy -= 0.8 * 0.6 * R;
          if (vy > cy - 2.2 && vy < cy) cone = true;
        }
      }
    }
  }

  // Whorls on the upper trunk.
  if (!deadWood && trunkLength > 3.0f && hgt > 0.0 && hgt < trunkLength) {
    const double spacing = spruce ? 3.0 : fir ? 4.0 : 2.5;
    const double start = pine ? 0.72 * trunkLength : 1.5;
    // Only whorls near this height are tried: spruce at height 10 gives floor(8.5 / 3) = 2, so
    // whorls 1 to 4.
    const int k0 = int(std::floor((hgt - start) / spacing));
    for (int i = std::max(k0 - 1, 0); i <= k0 + 2; ++i) {
      const uint32_t u = P * 374761393u + 610608897u + uint32_t(i) * 668265263u;
      const double bh = 0.6 * hashUnit(u) + i * spacing + start;
      // Whorl heights rise with i, as the random shift is smaller than the spacing, so the later
      // ones would be too high as well.
      if (bh > trunkLength - 1.0) break;
      const double tx = trunkWave(bh) + cs / 2 - 0.5;
      // For spruce and fir the reach shrinks toward the top, which tapers the crown; pine keeps
      // 2.2 throughout.
      const double lw = pine ? 2.2 : std::min((1.0 - bh / trunkLength) * 2.6 + 1.2, 3.5) * (0.4 * grown + 0.6);
      const double sw = vx < tx ? -1.0 : 1.0;
      const double along = (vx - tx) * sw;
      if (along < -0.5 || along > lw + 1.5) continue;
      const double t = std::clamp(along / lw, 0.0, 1.0);
      const double yb = (cs - 1) - bh;
      double dy = 0.0, R = 1.8, upper = 1.35;
      if (spruce) {
        dy = vy - (yb + 1.2 * t), R = 1.4 * (1.0 - 0.4 * t) + 0.5, upper = 0.75 * R;
      } else if (fir) {
        dy = vy - (yb + ((1.0 - bh / trunkLength) * 0.3 + 0.4) * along), R = 1.7 * (1.0 - 0.3 * t) + 0.5, upper = 0.6 * R;
      } else {
        dy = vy - (yb - 0.5 * t);
      }
      // Past the whorl's end the extra distance counts too, which rounds off the tip.
      const double beyond = along > lw ? (along - lw) * (along - lw) : 0.0;
      const double v = 1.0 - std::sqrt(dy * dy + beyond) / (dy < 0.0 ? upper : R);
      if (v > best.value) best = Needle{v, dy, t, along, std::atan2(dy, vx - tx), sw, fir && 0.3 * R < dy};
    }
  }
  if (cone && !deadWood) {
    return ScaleRgb(int32_t(fruitColour >> 24), int32_t((fruitColour >> 16) & 0xffu), int32_t((fruitColour >> 8) & 0xffu),
                    (0.9 + 0.2 * jitter) * (vx - std::floor(vx) >= 0.5 ? 0.85 : 1.05));
  }

  // The conical core around the trunk.
  if (vy >= trunkTop && hgt >= 0.0) {
    const double hc = std::min(hgt, double(trunkLength));
    const double tx = trunkWave(hc) + cs / 2 - 0.5;
    const double dyT = vy - trunkTop;
    const double rate = spruce ? 0.26 : fir ? 0.38 : 0.7, cap = pine ? 2.6 : 1.8;
    // The half-width grows downward from the trunk top up to a cap: spruce 5 cells down has 0.26 *
    // 5 + 0.4 = 1.7, if the cap allows.
    double hw = std::min(rate * dyT + 0.4, 0.4 * sizeClass + cap);
    if (hgt < 1.5) hw *= 0.4;
    hw = std::max(hw, 0.5);
    double v = 1.0 - std::abs(vx - tx) / hw;
    if (dyT > 1.2 * cs) v -= 0.35 * (dyT - 1.2 * cs);
    // Limits pine's core to the first 4.5 cells below the trunk top, where the value reaches 0.
    if (pine) v = std::min(v, 1.0 - dyT / 4.5);
    if (v > best.value) best = Needle{v, std::abs(vx - tx), 0.0, 0.6 * dyT, std::atan2(dyT, vx - tx), 1.0, false};
  }

  const double val = 0.45 * (n - 0.5) + best.value + 0.12 * (jitter - 0.5) - edgeFade;
  if (val <= th || !leafGate) return 0;
  double texture = 0.0;
  if (spruce) {
    // The stripes repeat every 1.7 cells and slant with the offset, mirrored by side. The abs is
    // needed because fmod keeps the sign of a negative input.
    texture = std::fmod(std::abs(0.85 * best.length - 0.85 * best.offset * best.side + 0.37 * double(P % 7u)), 1.7) / 1.7;
  } else if (fir) {
    texture = std::fmod(std::abs(0.3 * best.offset + best.length), 1.4) / 1.4;
  } else {
    texture = std::fmod(7.0 * std::abs(best.angle) / std::numbers::pi + 0.15 * jitter, 1.0);
  }
  const double band = texture >= 0.38 ? 1.04 : 0.8;
  double s = 1.08 - 0.22 * best.along;
  // Darkens needles below the axis; the next line lightens those above it. For the core the offset
  // is the distance from the trunk, so its outer parts darken.
  if (best.offset > 0.6) s *= 0.8;
  if (best.offset < -0.3) s *= 1.12;
  s = (0.93 + 0.14 * jitter) * (0.9 + 0.2 * SeededValueNoise(vx / 1.6, vy / 1.6, P + 5u)) * band * s;
  if (best.value < 0.18) s *= 0.88;
  if (best.droop && !winter) {
    return ScaleRgb((leafColour[0] + 150) / 2, (leafColour[1] + 190) / 2, (leafColour[2] + 185) / 2, 0.95 * s);
  }
  s *= winter ? 0.8 : 0.95;
  const double v = hashUnit(uint32_t(y) * 668265263u + 142692037u + fineHash * 374761393u);
  const double shade = std::clamp(s, 0.45, 1.35);
  // Brown must be tested before yellow, whose limit is lower: at health 0.3, v above 0.85 is brown
  // and from 0.55 to 0.85 yellow.
  if (v > health + 0.55) return ScaleRgb(150, 100, 45, shade);
  if (v > health + 0.25) return ScaleRgb(200, 165, 55, shade);
  return ScaleRgb(leafColour[0], leafColour[1], leafColour[2], shade);
}
