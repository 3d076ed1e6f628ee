// Writing and reading the water temperature section of the water-state blob.
#include "world/quality/TemperatureSection.h"

#include <cmath>
#include <cstdint>

namespace tn {

namespace {
constexpr size_t RecordBytes = sizeof(uint32_t) + 256 * sizeof(float);
}

void WriteTemperatureSection(BlobWriter& out, const std::vector<TemperatureChunk*>& records) {
  uint32_t count = 0;
  for (const TemperatureChunk* record : records) count += record != nullptr ? 1 : 0;
  out.put(count);
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i] == nullptr) continue;
    out.put(uint32_t(i));
    for (float t : records[i]->temperature) out.put(t);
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
      if (!std::isfinite(t)) {
        t = TemperatureChunk::Unset;
        return false;
      }
    }
  }
  return true;
}

}  // namespace tn
