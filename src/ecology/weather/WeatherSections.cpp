// Writing and reading the drop and vapour sections of the water-state blob.
#include "ecology/weather/WeatherSections.h"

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
// than any weather throws one.
bool SoundDrop(const FallingDrop& drop, int32_t width, int32_t height) {
  const double w = width, h = height;
  return drop.x >= -w && drop.x <= 2.0 * w && drop.y >= -h && drop.y <= 2.0 * h && std::fabs(drop.vx) <= kFastestDrop &&
         std::fabs(drop.vy) <= kFastestDrop;
}
}  // namespace

void WriteDropSection(const std::vector<FallingDrop>& drops, BlobWriter& out) {
  uint32_t count = 0;
  for (const FallingDrop& drop : drops) count += drop.splash ? 0 : 1;
  out.put<uint32_t>(count);
  for (const FallingDrop& drop : drops) {
    if (drop.splash) continue;
    out.put<double>(drop.x);
    out.put<double>(drop.y);
    out.put<double>(drop.vx);
    out.put<double>(drop.vy);
    out.put<double>(drop.water);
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
  for (double value : vapour) out.put<double>(value);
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
