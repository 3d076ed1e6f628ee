// Builds the lists of the temperature view from the temperature records.
#include "world/quality/TemperatureView.h"

#include <cstddef>

#include "world/quality/WaterTemperature.h"

namespace tn {

void BuildTemperatureViewLists(const std::vector<TemperatureChunk*>& records, std::vector<int32_t>& chunks,
                               std::vector<uint8_t>& bytes) {
  chunks.clear();
  bytes.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i] == nullptr) continue;
    chunks.push_back(int32_t(i));
    for (float t : records[i]->temperature) bytes.push_back(TemperatureViewByte(t));
  }
}

}  // namespace tn
