// The hose section of the saved water state: every queue of the hose map with its parcels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/HoseParcel.h"

namespace tn {

// Appends the section: u32 entry count, then per entry in key order u32 pump column, u32 pump row,
// u32 parcel count and per parcel f64 amount, u32 end index, u32 delay (native little-endian).
void WriteHoseSection(const HoseMap& hoses, std::string& out);

// Reads the section at `pos` of the blob into `hoses` and advances `pos`. Every entry is created,
// also without parcels; parcels come back without dirt and with the temperature unset. Returns false
// on a short read, a negative count, a count larger than the bytes left could hold, or an amount that
// is not finite; `hoses` may then hold part of the section.
bool ReadHoseSection(const uint8_t* data, size_t size, size_t& pos, HoseMap& hoses);

}  // namespace tn
