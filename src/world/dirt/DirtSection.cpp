// Writer and reader of the dirt section of the water-state blob (little-endian, no gaps).
#include "world/dirt/DirtSection.h"

#include <algorithm>
#include <cmath>

#include "world/state/WaterStateFormat.h"

namespace tn {
namespace {

bool GetCount(BlobReader& in, int32_t& count, int64_t limit, size_t recordBytes) {
  return in.getCount(count, recordBytes) && count <= limit;
}
// An oxygen level within 0..2 (none stored: 1).
bool SoundOxygenLevel(double level) { return level >= 0.0 && level <= 2.0; }
double NearestOxygenLevel(double level) { return std::isnan(level) ? 1.0 : std::clamp(level, 0.0, 2.0); }

// One bound for an amount of dirt wherever the section stores it: what a drop or a parcel carries comes
// out into a cell, and a cell must take it.
template <class T>
bool GetDirtAmount(BlobReader& in, T& value) {
  return in.get(value) && SoundDirtAmount(double(value));
}

// Writes an amount as the reader takes it: one it would refuse as 0, counted.
template <class T>
void PutDirtAmount(BlobWriter& out, T value) {
  out.putLoadable(value, SoundDirtAmount(double(value)), T(0));
}

// The names of the section's values in the log line of replaced values, by layer.
constexpr const char* kCellFields[DirtLayerCount] = {"dirt cell mud", "dirt cell organic", "dirt cell nutrient",
                                                     "dirt cell algae"};
constexpr const char* kDropFields[DirtLayerCount] = {"drop dirt mud", "drop dirt organic", "drop dirt nutrient",
                                                     "drop dirt algae"};
constexpr const char* kParcelFields[DirtLayerCount] = {"hose parcel dirt mud", "hose parcel dirt organic",
                                                       "hose parcel dirt nutrient", "hose parcel dirt algae"};

int LayersOfVersion(int version) { return version <= 20 ? 2 : version == 21 ? 3 : 4; }

// The accounts of one layer, in the stored order of the version.
bool ReadAccounts(BlobReader& in, int version, DirtAccounts& a, int k) {
  if (version >= 21 && !(in.getFinite(a.formed[k]) && in.getFinite(a.plankton[k]))) return false;
  if (version >= 22 && !in.getFinite(a.algae[k])) return false;
  if (!(in.getFinite(a.added[k]) && in.getFinite(a.out[k]) && in.getFinite(a.removed[k]) &&
        in.getFinite(a.decayed[k]) && in.getFinite(a.rounding[k])))
    return false;
  if (version >= 19 && !in.getFinite(a.plants[k])) return false;
  if (version >= 20 && !in.getFinite(a.toEarth[k])) return false;
  return true;
}

bool ReadValueList(BlobReader& in, int32_t expected, int layers, std::vector<DirtValues>& list) {
  int32_t n = 0;
  if (!GetCount(in, n, expected, sizeof(double) * layers) || n != expected) return false;
  list.reserve(static_cast<size_t>(n));
  for (int32_t e = 0; e < n; ++e) {
    DirtValues values{};
    for (int k = 0; k < layers; ++k)
      if (!GetDirtAmount(in, values[k])) return false;
    list.push_back(values);
  }
  return true;
}

void PutCount(BlobWriter& out, size_t count) { out.put(static_cast<uint32_t>(count)); }

}  // namespace

void WriteDirtSection(BlobWriter& out, const DirtAccounts& a, const std::vector<int32_t>& chunkKeys,
                      const std::vector<const DirtChunk*>& chunkRecords, const std::vector<DirtValues>& dropDirt,
                      const std::vector<DirtValues>& parcelDirt,
                      const std::vector<std::pair<int32_t, double>>& oxygen,
                      const std::vector<std::pair<int32_t, double>>& soilNutrient) {
  out.field("dirt accounts");
  for (int k = 0; k < DirtLayerCount; ++k)
    for (double value : {a.formed[k], a.plankton[k], a.algae[k], a.added[k], a.out[k], a.removed[k],
                         a.decayed[k], a.rounding[k], a.plants[k], a.toEarth[k]})
      out.put(value);
  PutCount(out, chunkKeys.size());
  for (size_t c = 0; c < chunkKeys.size(); ++c) {
    out.put(static_cast<uint32_t>(chunkKeys[c]));
    const DirtChunk& chunk = *chunkRecords[c];
    for (int k = 0; k < DirtLayerCount; ++k) {
      out.field(kCellFields[k]);
      for (float value : chunk.amount[k]) PutDirtAmount(out, value);
    }
    out.field("dirt cell settled mud");
    for (float value : chunk.deposit) PutDirtAmount(out, value);
  }
  for (const std::vector<DirtValues>* list : {&dropDirt, &parcelDirt}) {
    const char* const* fields = list == &dropDirt ? kDropFields : kParcelFields;
    PutCount(out, list->size());
    for (const DirtValues& values : *list) {
      for (int k = 0; k < DirtLayerCount; ++k) {
        out.field(fields[k]);
        PutDirtAmount(out, values[k]);
      }
    }
  }
  out.field("oxygen level");
  PutCount(out, oxygen.size());
  for (const auto& [key, level] : oxygen) {
    out.put(static_cast<uint32_t>(key));
    out.putLoadable(level, SoundOxygenLevel(level), NearestOxygenLevel(level));
  }
  out.field("earth nutrient");
  PutCount(out, soilNutrient.size());
  for (const auto& [key, value] : soilNutrient) {
    out.put(static_cast<uint32_t>(key));
    PutDirtAmount(out, value);
  }
}

bool ReadDirtSection(BlobReader& in, int version, const DirtSectionLimits& limits, DirtSectionContent& content) {
  if (version < kDirtSectionFirstVersion || version > kDirtSectionVersion) return false;
  const int layers = LayersOfVersion(version);

  for (int k = 0; k < layers; ++k)
    if (!ReadAccounts(in, version, content.accounts, k)) return false;

  const size_t chunkBytes = 4 + 4 * 256 * (layers + (version >= 19 ? 1 : 0));
  int32_t chunkCount = 0;
  if (!GetCount(in, chunkCount, limits.chunkCount, chunkBytes)) return false;
  std::vector<bool> seen(static_cast<size_t>(std::max(limits.chunkCount, 0)), false);
  content.chunks.reserve(static_cast<size_t>(chunkCount));
  for (int32_t c = 0; c < chunkCount; ++c) {
    int32_t key = 0;
    if (!in.get(key) || key < 0 || key >= limits.chunkCount || seen[static_cast<size_t>(key)]) return false;
    seen[static_cast<size_t>(key)] = true;
    auto record = std::make_unique<DirtChunk>();
    for (int k = 0; k < layers; ++k)
      for (float& value : record->amount[k])
        if (!GetDirtAmount(in, value)) return false;
    if (version >= 19)
      for (float& value : record->deposit)
        if (!GetDirtAmount(in, value)) return false;
    content.chunks.emplace_back(key, std::move(record));
  }

  if (!ReadValueList(in, limits.dropCount, layers, content.dropDirt)) return false;
  if (!ReadValueList(in, limits.parcelCount, layers, content.parcelDirt)) return false;

  if (version >= 23) {
    int32_t n = 0;
    if (!GetCount(in, n, limits.chunkCount, 12)) return false;
    for (int32_t e = 0; e < n; ++e) {
      int32_t key = 0;
      double level = 0;
      if (!in.get(key) || key < 0 || key >= limits.chunkCount) return false;
      if (!in.getFinite(level) || !SoundOxygenLevel(level)) return false;
      content.oxygen.emplace_back(key, level);
    }
  }
  if (version >= 21) {
    int32_t n = 0;
    if (!GetCount(in, n, INT32_MAX, 12)) return false;
    for (int32_t e = 0; e < n; ++e) {
      int32_t tile = 0;
      double nutrient = 0;
      if (!in.get(tile) || tile < 0 || tile >= limits.tileCount || !GetDirtAmount(in, nutrient)) return false;
      content.soilNutrient.emplace_back(tile, nutrient);
    }
  }
  return true;
}

}  // namespace tn
