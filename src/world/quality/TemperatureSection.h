// The water temperature section of the water-state blob: a count, then per chunk its index and 256 floats.
#pragma once

#include <vector>

#include "world/state/BlobStream.h"
#include "world/quality/WaterQualityRecords.h"

namespace tn {

// Writes every existing record in ascending chunk order.
void WriteTemperatureSection(BlobWriter& out, const std::vector<TemperatureChunk*>& records);

// Reads the section into records, which must all be null before. Fails on a short section, a negative or
// too large count, a negative, too large or repeated chunk index, or a temperature that is neither unset
// nor between -273.15 and 1000 degrees; the records read until then stay. Depth bytes start at 255.
bool ReadTemperatureSection(BlobReader& in, std::vector<TemperatureChunk*>& records);

}  // namespace tn
