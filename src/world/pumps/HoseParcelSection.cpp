// Writing and reading the hose section of the water-state blob.
#include "world/pumps/HoseParcelSection.h"

#include "world/state/WaterStateFormat.h"

namespace tn {
namespace {
// Stores the hose queues as a flat sequence of counted entries and rebuilds them in the same field
// order. The two sizes are the stored bytes of an entry header (3 x 4) and of a parcel (8 + 4 +
// 4); the reader passes them to getCount to bound each count, so they must change together with
// the fields written.
constexpr size_t kEntryHeaderBytes = 12;  // column, row, parcel count
constexpr size_t kParcelBytes = 16;       // amount, end index, delay
}  // namespace

void WriteHoseSection(const HoseMap& hoses, BlobWriter& out, const StoredTiles& tiles) {
  out.put<uint32_t>(static_cast<uint32_t>(hoses.size()));
  for (const auto& [key, queue] : hoses) {
    out.putLoadable<int32_t>(key.first, tiles.holdsColumn(key.first), tiles.nearestColumn(key.first));
    out.putLoadable<int32_t>(key.second, tiles.holdsRow(key.second), tiles.nearestRow(key.second));
    out.put<uint32_t>(static_cast<uint32_t>(queue.size()));
    for (const HoseParcel& parcel : queue) {
      out.putWater(parcel.amount, SoundStoredAmount(parcel.amount));
      // The cast keeps the bit pattern, so a negative end index reads back as the same int32_t.
      out.put<uint32_t>(static_cast<uint32_t>(parcel.end));
      out.put<uint32_t>(static_cast<uint32_t>(parcel.delay));
    }
  }
}

bool ReadHoseSection(BlobReader& in, HoseMap& hoses) {
  int32_t entries = 0;
  if (!in.getCount(entries, kEntryHeaderBytes)) return false;
  for (int32_t e = 0; e < entries; ++e) {
    int32_t column = 0;
    int32_t row = 0;
    int32_t parcels = 0;
    if (!in.get(column) || !in.get(row) || !in.getCount(parcels, kParcelBytes)) return false;
    // Indexing creates the queue even for zero parcels. If two entries name the same tile, as when
    // off-map pumps were moved to one nearest tile, their parcels join one queue.
    auto& queue = hoses[{column, row}];
    for (int32_t p = 0; p < parcels; ++p) {
      HoseParcel parcel;
      if (!in.getFinite(parcel.amount) || !in.get(parcel.end) || !in.get(parcel.delay)) return false;
      queue.push_back(parcel);
    }
  }
  return true;
}

}  // namespace tn
