// The cloud section of the water-state blob: width, drift, generator, cover and the clouds.
#include <cmath>
#include <vector>

#include "ecology/weather/CloudLayer.h"
#include "world/state/BlobStream.h"
#include "world/state/WaterStateFormat.h"

namespace {
// Blobs up to this version stored clouds without size and target size.
constexpr int kLastVersionWithoutCloudSize = 3;
constexpr double kOldCloudSize = 8.0;
constexpr size_t kCloudBytes = 49;
// The old record is the field list without size and target size: 4 x 8 + 1 bytes.
constexpr size_t kOldCloudBytes = 33;

// A cloud stands on the ring of the layer's columns.
bool SoundCloudX(double x, int32_t width) { return x >= 0.0 && x < double(width); }

// The pixel scroll is an int32: a scroll beyond it cannot come from a running world.
bool SoundCloudScroll(double scroll, int32_t pixelSize) {
  return IsStorableNumber(scroll) && std::fabs(std::floor(double(pixelSize) * scroll)) < 2147483647.0;
}

bool readCloud(BlobReader& in, int version, int32_t width, Cloud& cloud) {
  using tn::ReadAmount;
  using tn::ReadFinite;
  if (!ReadFinite(in, cloud.x) || !SoundCloudX(cloud.x, width)) return false;
  if (!ReadAmount(in, cloud.water) || !ReadFinite(in, cloud.speed) || !ReadFinite(in, cloud.rainCharge)) return false;
  if (!tn::ReadFlag(in, cloud.fresh)) return false;
  if (version <= kLastVersionWithoutCloudSize) {
    cloud.size = kOldCloudSize;
    cloud.targetSize = kOldCloudSize;
    return true;
  }
  return ReadFinite(in, cloud.size) && ReadFinite(in, cloud.targetSize);
}
}  // namespace

void CloudLayer::save(BlobWriter& out) const {
  out.put<uint32_t>(uint32_t(width));
  out.put<int64_t>(driftCounter);
  out.putLoadable(scroll, SoundCloudScroll(scroll, pixelSize), 0.0);
  out.put<uint32_t>(generator.state);
  for (double value : cover) tn::PutAmount(out, value);
  out.put<uint32_t>(uint32_t(clouds.size()));
  for (const Cloud& cloud : clouds) {
    out.putLoadable(cloud.x, SoundCloudX(cloud.x, width), 0.0);
    tn::PutWaterAmount(out, cloud.water);
    out.put<double>(cloud.speed);
    out.put<double>(cloud.rainCharge);
    out.put<uint8_t>(cloud.fresh ? 1 : 0);
    out.put<double>(cloud.size);
    out.put<double>(cloud.targetSize);
  }
}

bool CloudLayer::load(BlobReader& in, int version) {
  uint32_t storedWidth = 0;
  int64_t storedDrift = 0;
  double storedScroll = 0.0;
  uint32_t storedGenerator = 0;
  if (!in.get(storedWidth) || storedWidth != uint32_t(width)) return false;
  if (!in.get(storedDrift) || !tn::ReadFinite(in, storedScroll) || !in.get(storedGenerator)) return false;
  if (!SoundCloudScroll(storedScroll, pixelSize)) return false;
  const double pixelScrollValue = std::floor(double(pixelSize) * storedScroll);

  std::vector<double> storedCover(static_cast<size_t>(width));
  for (double& value : storedCover) {
    if (!tn::ReadAmount(in, value)) return false;
  }
  int32_t count = 0;
  if (!in.getCount(count, version <= kLastVersionWithoutCloudSize ? kOldCloudBytes : kCloudBytes)) return false;
  std::vector<Cloud> storedClouds(static_cast<size_t>(count));
  for (Cloud& cloud : storedClouds) {
    if (!readCloud(in, version, width, cloud)) return false;
  }

  resetContents();
  driftCounter = int32_t(uint32_t(uint64_t(storedDrift)));
  scroll = storedScroll;
  pixelScroll = int32_t(pixelScrollValue);
  frontPixelScroll = pixelScroll;
  frontScroll = storedScroll;
  cycleScroll = storedScroll;
  driftOffset.store(0.0f);
  subPixelOffset.store(float((double(pixelSize) * storedScroll - double(pixelScroll)) * 2.0));
  generator.restore(storedGenerator);
  cover.swap(storedCover);
  clouds.swap(storedClouds);
  return true;
}
