// The hose section of the saved water state: every queue of the hose map with its parcels.
#pragma once

#include "world/state/BlobStream.h"
#include "world/state/StoredTiles.h"
#include "world/pumps/Pump.h"

namespace tn {

// Writes the section: u32 entry count, then per entry in key order u32 pump column, u32 pump row,
// u32 parcel count and per parcel f64 amount, u32 end index, u32 delay. A pump off the map's tiles is
// written on the nearest one, a negative amount as 0.
void WriteHoseSection(const HoseMap& hoses, BlobWriter& out, const StoredTiles& tiles);

// Reads the section into `hoses`. Every entry is created, also without parcels; parcels come back
// without dirt and with the temperature unset; end indices are kept as read (the pump pass and the
// next map sync check them). Returns false on a short read, a negative count, a count larger than the
// bytes left could hold, or an amount that is not finite; `hoses` may then hold part of the section.
bool ReadHoseSection(BlobReader& in, HoseMap& hoses);

}  // namespace tn
