// The compact picture of all water temperatures that the simulation publishes for the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "world/quality/WaterQualityRecords.h"

namespace tn {

// Lists every chunk that has a record, ascending, and its 256 view bytes in row-major order.
void BuildTemperatureViewLists(const std::vector<TemperatureChunk*>& records, std::vector<int32_t>& chunks,
                               std::vector<uint8_t>& bytes);

}  // namespace tn
