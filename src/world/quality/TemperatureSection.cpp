// Writing and reading the water temperature section of the water-state blob.
#include "world/quality/TemperatureSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tn {

namespace {
constexpr size_t RecordBytes = sizeof(uint32_t) + 256 * sizeof(float);
// Water that a sound world holds: from absolute zero to far above boiling. The mixing and the heat
// flows multiply temperatures with masses and each other, which a float outside this range overflows.
constexpr float kColdestWater = -273.15f;
constexpr float kHottestWater = 1000.0f;

bool SoundTemperature(float t) { return t == TemperatureChunk::Unset || (t >= kColdestWater && t <= kHottestWater); }

// What the writer stores in place of a temperature the reader would refuse: the nearest sound one
// (unset for one that is no number).
float NearestSoundTemperature(float t) {
  return std::isnan(t) ? TemperatureChunk::Unset : std::clamp(t, kColdestWater, kHottestWater);
}
}  // namespace

void WriteTemperatureSection(BlobWriter& out, const std::vector<TemperatureChunk*>& records) {
  uint32_t count = 0;
  for (const TemperatureChunk* record : records) count += record != nullptr ? 1 : 0;
  out.put(count);
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i] == nullptr) continue;
    out.put(uint32_t(i));
    for (float t : records[i]->temperature) out.putLoadable(t, SoundTemperature(t), NearestSoundTemperature(t));
  }
}

bool ReadTemperatureSection(BlobReader& in, std::vector<TemperatureChunk*>& records) {
  int32_t count = 0;
  if (!in.getCount(count, RecordBytes) || size_t(count) > records.size()) return false;
  for (int32_t n = 0; n < count; ++n) {
    int32_t index = 0;
    if (!in.get(index) || index < 0 || size_t(index) >= records.size() || records[size_t(index)] != nullptr)
      return false;
    TemperatureChunk* record = new TemperatureChunk();
    records[size_t(index)] = record;
    for (float& t : record->temperature) {
      if (!in.get(t)) return false;
      if (!SoundTemperature(t)) {
        t = TemperatureChunk::Unset;
        return false;
      }
    }
  }
  return true;
}

}  // namespace tn
