// Writing and reading the drop and vapour sections of the water-state blob.
#include "ecology/weather/WeatherSections.h"

#include <algorithm>
#include <cmath>

#include "world/state/WaterStateFormat.h"

namespace tn {

namespace {
constexpr size_t kDropBytes = 41;
constexpr uint8_t kDropDrip = 1;
constexpr uint8_t kDropSnow = 2;
// Cells a tick: a drop takes a sub-step per cell of its speed, and no weather flings one this fast.
constexpr double kFastestDrop = 1000.0;

// A drop of a sound world: about the grid (drops leave it and are lost within a tick) and not faster
// than any weather throws one. Each bound is a span a coordinate or speed lies in.
struct DropSpan {
  double low, high;
  bool holds(double v) const { return v >= low && v <= high; }
  // The nearest value in the span; a value that is no number: 0, which every span holds.
  double nearest(double v) const { return std::isnan(v) ? 0.0 : std::clamp(v, low, high); }
};
DropSpan DropColumns(int32_t width) { return {-double(width), 2.0 * double(width)}; }
DropSpan DropRows(int32_t height) { return {-double(height), 2.0 * double(height)}; }
constexpr DropSpan kDropSpeeds = {-kFastestDrop, kFastestDrop};

bool SoundDrop(const FallingDrop& drop, int32_t width, int32_t height) {
  return DropColumns(width).holds(drop.x) && DropRows(height).holds(drop.y) && kDropSpeeds.holds(drop.vx) &&
         kDropSpeeds.holds(drop.vy);
}

void PutInSpan(BlobWriter& out, double value, const DropSpan& span) {
  out.putLoadable(value, span.holds(value), span.nearest(value));
}
}  // namespace

void WriteDropSection(const std::vector<FallingDrop>& drops, BlobWriter& out, int32_t width, int32_t height) {
  uint32_t count = 0;
  for (const FallingDrop& drop : drops) count += drop.splash ? 0 : 1;
  out.put<uint32_t>(count);
  for (const FallingDrop& drop : drops) {
    if (drop.splash) continue;
    PutInSpan(out, drop.x, DropColumns(width));
    PutInSpan(out, drop.y, DropRows(height));
    PutInSpan(out, drop.vx, kDropSpeeds);
    PutInSpan(out, drop.vy, kDropSpeeds);
    PutWaterAmount(out, drop.water);
    out.put<uint8_t>(uint8_t((drop.snow ? kDropSnow : 0) | (drop.drip ? kDropDrip : 0)));
  }
}

bool ReadDropSection(BlobReader& in, std::vector<FallingDrop>& drops, int32_t width, int32_t height) {
  int32_t count = 0;
  if (!in.getCount(count, kDropBytes)) return false;
  drops.reserve(drops.size() + size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    FallingDrop drop;
    uint8_t flags = 0;
    if (!ReadFinite(in, drop.x) || !ReadFinite(in, drop.y) || !ReadFinite(in, drop.vx) || !ReadFinite(in, drop.vy) ||
        !ReadAmount(in, drop.water) || !in.get(flags) || !SoundDrop(drop, width, height)) {
      return false;
    }
    drop.life = 0;
    drop.drip = (flags & kDropDrip) ? 1 : 0;
    drop.snow = (flags & kDropSnow) ? 1 : 0;
    drop.originRow = drop.y;
    drops.push_back(drop);
  }
  return true;
}

void WriteVapourSection(const std::vector<double>& vapour, BlobWriter& out) {
  out.put<uint32_t>(uint32_t(vapour.size()));
  for (double value : vapour) PutWaterAmount(out, value);
}

bool ReadVapourSection(BlobReader& in, std::vector<double>& vapour) {
  int32_t count = 0;
  if (!in.get(count) || count < 0 || size_t(count) != vapour.size()) return false;
  for (double& value : vapour) {
    if (!ReadAmount(in, value)) return false;
  }
  return true;
}

}  // namespace tn
