// Writer and reader of the dirt section of the water-state blob (little-endian, no gaps).
#include "world/dirt/DirtSection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/CorvanLog.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStateFormat.h"

namespace tn {
namespace {

bool GetCount(BlobReader& in, int32_t& count, int64_t limit, size_t recordBytes) {
  return in.getCount(count, recordBytes) && count <= limit;
}
// An oxygen level within 0..2 (none stored: 1).
bool SoundOxygenLevel(double level) { return level >= 0.0 && level <= 2.0; }
double NearestOxygenLevel(double level) { return std::isnan(level) ? 1.0 : std::clamp(level, 0.0, 2.0); }

// Where the section keeps dirt, in the terms of the dirt totals.
enum DirtPlace { InCells, InAir, InHoses, InEarth, DirtPlaceCount };

// The dirt the writer wrote, by place and layer: what the books it wrote must add up to.
struct DirtTally {
  double amount[DirtPlaceCount][DirtLayerCount] = {};
};

// One bound for an amount of dirt wherever the section stores it: what a drop or a parcel carries comes
// out into a cell, and a cell must take it.
template <class T>
bool GetDirtAmount(BlobReader& in, T& value) {
  return in.get(value) && SoundDirtAmount(double(value));
}

// Writes an amount as the reader takes it: one it would refuse as 0, counted; tallies what it wrote.
template <class T>
void PutDirtAmount(BlobWriter& out, T value, DirtTally& tally, DirtPlace place, int layer) {
  const bool loadable = SoundDirtAmount(double(value));
  out.putLoadable(value, loadable, T(0));
  tally.amount[place][layer] += loadable || out.writesAsGiven() ? double(value) : 0.0;
}

// The names of the section's values in the log line of replaced values, by layer.
constexpr const char* kCellFields[DirtLayerCount] = {"dirt cell mud", "dirt cell organic", "dirt cell nutrient",
                                                     "dirt cell algae"};
constexpr const char* kDropFields[DirtLayerCount] = {"drop dirt mud", "drop dirt organic", "drop dirt nutrient",
                                                     "drop dirt algae"};
constexpr const char* kParcelFields[DirtLayerCount] = {"hose parcel dirt mud", "hose parcel dirt organic",
                                                       "hose parcel dirt nutrient", "hose parcel dirt algae"};

int LayersOfVersion(int version) { return version <= 20 ? 2 : version == 21 ? 3 : 4; }

// The ten accounts of one layer, in the stored order of version 24.
constexpr int kAccountsPerLayer = 10;
std::array<double*, kAccountsPerLayer> StoredAccounts(DirtAccounts& a, int k) {
  return {&a.formed[k], &a.plankton[k], &a.algae[k], &a.added[k], &a.out[k],
          &a.removed[k], &a.decayed[k], &a.rounding[k], &a.plants[k], &a.toEarth[k]};
}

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

// The reader holds a state of this version to closed dirt books. A world whose books do not add up to
// the dirt the file holds (an older program's state taken as it was, a drift, dirt written as 0) is
// saved with them closed, so the file loads again, and the gap is logged: what was added takes the gap,
// or, where that cannot hold it, the layer's books start again from what is stored.
void CloseDirtBooks(BlobWriter& out, size_t accountsAt, DirtAccounts& books, const DirtTally& tally) {
  for (int k = 0; k < DirtLayerCount; ++k) {
    DirtTotals t;
    CopyDirtAccounts(books, t);
    t.inCells[k] = tally.amount[InCells][k];
    t.inAir[k] = tally.amount[InAir][k];
    t.inHoses[k] = tally.amount[InHoses][k];
    t.inEarth[k] = tally.amount[InEarth][k];
    if (DirtBalanced(t, k)) continue;
    const double gap = DirtUnexplained(t, k);
    t.added[k] -= gap;
    if (!DirtBalanced(t, k) || !IsStorableNumber(t.added[k])) {
      for (double* account : StoredAccounts(books, k)) *account = 0.0;
      t.added[k] = t.inCells[k] + t.inAir[k] + t.inHoses[k] + t.inEarth[k];
    }
    books.added[k] = t.added[k];
    const std::array<double*, kAccountsPerLayer> accounts = StoredAccounts(books, k);
    for (size_t a = 0; a < accounts.size(); ++a)
      out.overwrite(accountsAt + sizeof(double) * (size_t(k) * kAccountsPerLayer + a), *accounts[a]);
    TN_LOG(LogWarn, "Water state: the %s dirt balance is open by %.6g; saved with its books closed",
           kDirtLayerWords[k], gap);
  }
}

}  // namespace

void WriteDirtSection(BlobWriter& out, const DirtAccounts& a, const std::vector<int32_t>& chunkKeys,
                      const std::vector<const DirtChunk*>& chunkRecords, const std::vector<DirtValues>& dropDirt,
                      const std::vector<DirtValues>& parcelDirt,
                      const std::vector<std::pair<int32_t, double>>& oxygen,
                      const std::vector<std::pair<int32_t, double>>& soilNutrient) {
  // The books as the file holds them: a number the reader refuses is written as 0.
  DirtAccounts books = a;
  const size_t accountsAt = out.size();
  out.field("dirt accounts");
  for (int k = 0; k < DirtLayerCount; ++k) {
    for (double* account : StoredAccounts(books, k)) {
      out.put(*account);
      if (!IsStorableNumber(*account)) *account = 0.0;
    }
  }
  DirtTally tally;
  PutCount(out, chunkKeys.size());
  for (size_t c = 0; c < chunkKeys.size(); ++c) {
    out.put(static_cast<uint32_t>(chunkKeys[c]));
    const DirtChunk& chunk = *chunkRecords[c];
    for (int k = 0; k < DirtLayerCount; ++k) {
      out.field(kCellFields[k]);
      for (float value : chunk.amount[k]) PutDirtAmount(out, value, tally, InCells, k);
    }
    out.field("dirt cell settled mud");
    for (float value : chunk.deposit) PutDirtAmount(out, value, tally, InCells, DirtMud);
  }
  for (const std::vector<DirtValues>* list : {&dropDirt, &parcelDirt}) {
    const char* const* fields = list == &dropDirt ? kDropFields : kParcelFields;
    const DirtPlace place = list == &dropDirt ? InAir : InHoses;
    PutCount(out, list->size());
    for (const DirtValues& values : *list) {
      for (int k = 0; k < DirtLayerCount; ++k) {
        out.field(fields[k]);
        PutDirtAmount(out, values[k], tally, place, k);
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
    PutDirtAmount(out, value, tally, InEarth, DirtNutrient);
  }
  if (!out.writesAsGiven()) CloseDirtBooks(out, accountsAt, books, tally);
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
