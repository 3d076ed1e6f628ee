// The cloud layer's tick: wind, motion, merging and cover; and water given to the sky.
#include <cmath>

#include "world/core/Seasons.h"
#include "ecology/weather/CloudLayer.h"

namespace {
// Moves the clouds around a ring of tile columns, merges those that come close and spreads their
// water into per-column sums for the sky picture. Each tick the motion comes first, then merging,
// cover and painting, as each step reads what the one before left. Water given to the sky between
// ticks joins a cloud in reach or starts a new one, and enters the cover at the next computation.
// Target sizes and new clouds draw from the shared generator, so the order of draws affects later
// results.
constexpr double kSizeStep = 0.0004;
constexpr double kSearchReach = 16.0;
}  // namespace

// Swings between 0.001 and 0.009 over 8000 ticks, so it always blows the same way; n = 2000 gives
// the peak.
double CloudLayer::windAt(int32_t n) { return 0.005 + 0.004 * std::sin(Seasons::TwoPi * double(n) / 8000.0); }

// Takes the shorter way round, with the sign giving the direction. On a ring of 100, from 95 to 5
// the remainder is -90, which becomes 10. The width must not be 0.
double CloudLayer::wrappedDistance(double a, double b) const {
  const double ring = double(width);
  double d = std::fmod(b - a, ring);
  if (d > ring / 2.0) d -= ring;
  if (d < -ring * 0.5) d += ring;
  return d;
}

double CloudLayer::wrap(double x) const {
  // fmod keeps the sign of x, so -3 on a ring of 100 stays -3 until the width is added to give 97.
  double v = std::fmod(x, double(width));
  if (v < 0.0) v += double(width);
  return v;
}

void CloudLayer::drift(const ForTasks& forTasks) {
  if (width <= 0) return;
  ++driftCounter;
  const double wind = windAt(driftCounter);
  for (Cloud& cloud : clouds) {
    cloud.x = wrap(cloud.x + cloud.speed * wind);
    // Once the size is within one step of its target a new target is drawn; otherwise it would hop
    // back and forth around the old one.
    if (std::fabs(cloud.targetSize - cloud.size) <= kSizeStep) cloud.targetSize = 5.0 + 5.5 * generator.uniform();
    cloud.size = cloud.size < cloud.targetSize ? cloud.size + kSizeStep : cloud.size - kSizeStep;
  }
  scroll += wind;
  pixelScroll = int32_t(std::floor(double(pixelSize) * scroll));
  mergeClouds();
  computeCover();
  renderColumns(forTasks);
  driftOffset.store(float((scroll - frontScroll) * double(pixelSize) * 2.0));
  subPixelOffset.store(float((double(pixelSize) * frontScroll - double(frontPixelScroll)) * 2.0));
}

void CloudLayer::mergeClouds() {
  for (size_t i = 0; i + 1 < clouds.size(); ++i) {
    size_t j = i + 1;
    while (j < clouds.size()) {
      Cloud& a = clouds[i];
      const Cloud& b = clouds[j];
      const double d = wrappedDistance(a.x, b.x);
      // Clouds merge when closer than the mean of their spreads. Two clouds of water 100 have
      // spread 1.9 each, so they merge below a distance of 1.9.
      if ((spread(a.water) + spread(b.water)) * 0.5 <= std::fabs(d)) {
        ++j;
        continue;
      }
      const double w = a.water + b.water;
      // Two dry clouds have no weights: the first keeps its place, size and speed.
      if (w > 0.0) {
        // Moves along the signed distance, so merging works across the seam of the ring. With
        // water 300 and 100 and d = 2, the first cloud moves by 0.5.
        a.x = wrap(a.x + d * b.water / w);
        a.size = (a.size * a.water + b.size * b.water) / w;
        a.targetSize = (a.targetSize * a.water + b.targetSize * b.water) / w;
        a.speed = (a.speed * a.water + b.speed * b.water) / w;
      }
      a.rainCharge += b.rainCharge;
      a.fresh = (a.fresh || b.fresh) ? 1 : 0;
      // Set after the averages, which still need the old water as weight.
      a.water = w;
      // The next cloud slides into place j, so j is not advanced. b refers to that slot and must
      // not be used for the absorbed cloud afterwards.
      clouds.erase(clouds.begin() + std::ptrdiff_t(j));
    }
  }
}

void CloudLayer::computeCover() {
  if (width <= 0) return;
  std::fill(cover.begin(), cover.end(), 0.0);
  std::fill(sizeSum.begin(), sizeSum.end(), 0.0);
  std::fill(speedSum.begin(), speedSum.end(), 0.0);
  for (const Cloud& cloud : clouds) {
    const double sigma = spread(cloud.water);
    // Scales the bell curve so that its area equals the cloud's water; the cut at three spreads
    // leaves out only a small tail.
    const double norm = 2.5066282746310002 * sigma;
    const int64_t first = int64_t(std::floor(cloud.x - 3.0 * sigma));
    const int64_t last = int64_t(std::ceil(cloud.x + 3.0 * sigma));
    for (int64_t j = first; j <= last; ++j) {
      const double offset = double(j) + 0.5 - cloud.x;
      const double g = cloud.water / norm * std::exp(-(offset * offset) / (2.0 * sigma * sigma));
      // j can be negative or beyond the ring, and % keeps the sign. With width 100, -3 becomes 97.
      const size_t column = size_t(((j % width) + width) % width);
      cover[column] += g;
      // Both sums are weighted by the cover contribution, so dividing them by cover gives a
      // column's mean size and speed.
      sizeSum[column] += cloud.size * g;
      speedSum[column] += cloud.speed * g;
    }
  }
}

int CloudLayer::nearestCloud(int column) const {
  const double point = double(column) + 0.5;
  double best = kSearchReach;
  int chosen = -1;
  for (size_t i = 0; i < clouds.size(); ++i) {
    const double d = std::fabs(wrappedDistance(point, clouds[i].x));
    if (d <= best) {
      best = d;
      chosen = int(i);
    }
  }
  return chosen;
}

void CloudLayer::giveToSky(int column, double amount) {
  const int nearest = nearestCloud(column);
  if (nearest >= 0) {
    clouds[size_t(nearest)].water += amount;
    clouds[size_t(nearest)].fresh = 1;
    return;
  }
  Cloud cloud;
  cloud.x = double(column) + 0.5;
  cloud.water = amount;
  cloud.speed = 0.8 + 0.4 * generator.uniform();
  cloud.rainCharge = 0.0;
  cloud.fresh = 1;
  cloud.size = 5.0 + 5.5 * generator.uniform();
  // Equal sizes make the next drift draw a fresh target at once.
  cloud.targetSize = cloud.size;
  clouds.push_back(cloud);
}
