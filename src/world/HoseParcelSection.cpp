// Writing and reading the hose section of the water-state blob.
#include "world/HoseParcelSection.h"

#include <cmath>
#include <cstring>

namespace tn {
namespace {

constexpr size_t kEntryHeaderBytes = 12;  // column, row, parcel count
constexpr size_t kParcelBytes = 16;       // amount, end index, delay

template <class T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

template <class T>
bool Get(const uint8_t* data, size_t size, size_t& pos, T& value) {
  if (pos > size || size - pos < sizeof(T)) return false;
  std::memcpy(&value, data + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

// A count stored as u32 and read as a signed value; negative counts and counts whose records
// cannot fit into the bytes left are refused.
bool GetCount(const uint8_t* data, size_t size, size_t& pos, size_t recordBytes, int32_t& count) {
  if (!Get(data, size, pos, count)) return false;
  return count >= 0 && static_cast<size_t>(count) <= (size - pos) / recordBytes;
}

}  // namespace

void WriteHoseSection(const HoseMap& hoses, std::string& out) {
  Put<uint32_t>(out, static_cast<uint32_t>(hoses.size()));
  for (const auto& [key, queue] : hoses) {
    Put<uint32_t>(out, static_cast<uint32_t>(key.column));
    Put<uint32_t>(out, static_cast<uint32_t>(key.row));
    Put<uint32_t>(out, static_cast<uint32_t>(queue.size()));
    for (const HoseParcel& parcel : queue) {
      Put<double>(out, parcel.amount);
      Put<uint32_t>(out, static_cast<uint32_t>(parcel.end));
      Put<uint32_t>(out, static_cast<uint32_t>(parcel.delay));
    }
  }
}

bool ReadHoseSection(const uint8_t* data, size_t size, size_t& pos, HoseMap& hoses) {
  int32_t entries = 0;
  if (!GetCount(data, size, pos, kEntryHeaderBytes, entries)) return false;
  for (int32_t e = 0; e < entries; ++e) {
    HoseMapKey key;
    int32_t parcels = 0;
    if (!Get(data, size, pos, key.column) || !Get(data, size, pos, key.row)) return false;
    if (!GetCount(data, size, pos, kParcelBytes, parcels)) return false;
    HoseQueue& queue = hoses[key];
    for (int32_t p = 0; p < parcels; ++p) {
      HoseParcel parcel;
      if (!Get(data, size, pos, parcel.amount) || !Get(data, size, pos, parcel.end) ||
          !Get(data, size, pos, parcel.delay)) {
        return false;
      }
      if (!std::isfinite(parcel.amount)) return false;
      queue.push_back(parcel);
    }
  }
  return true;
}

}  // namespace tn
