// Dirt leaving the simulation and coming back: the dirt section of the water state.
#include <algorithm>

#include "world/core/WaterCore.h"
#include "world/dirt/DirtSection.h"

using namespace tn;

// Collects the dirt of chunks, drops, hose parcels, oxygen and earth into one section, and puts
// back the chunk, hose and oxygen parts on loading. Parcel dirt is written without pump keys, so
// both directions must walk the hoses in the same order.
void WaterCore::saveDirtState(BlobWriter& out, const std::vector<DirtValues>& dropDirt,
                            const std::vector<std::pair<int32_t, double>>& earthNutrient) const {
  std::vector<const DirtChunk*> records;
  records.reserve(dirtStore.list.size());
  for (int32_t key : dirtStore.list) records.push_back(dirtStore.chunks[size_t(key)]);

  std::vector<DirtValues> parcelDirt;
  for (const auto& [pump, parcels] : pumpStore.hoses)
    for (const HoseParcel& parcel : parcels)
      parcelDirt.push_back({parcel.dirt[0], parcel.dirt[1], parcel.dirt[2], parcel.dirt[3]});

  // Sorted, so that equal worlds give equal blobs.
  std::vector<std::pair<int32_t, double>> oxygen(oxygenStore.levels.begin(), oxygenStore.levels.end());
  std::sort(oxygen.begin(), oxygen.end());

  WriteDirtSection(out, dirtStore.accounts, dirtStore.list, records, dropDirt, parcelDirt, oxygen, earthNutrient);
}

bool WaterCore::loadDirtState(BlobReader& in, int version, int32_t dropCount, int32_t tileCount,
                            DirtSectionContent& content) {
  DirtSectionLimits limits;
  limits.chunkCount = chunkActivity.chunksPerRow * chunkActivity.chunkRows;
  limits.dropCount = dropCount;
  // The hoses must already hold their parcels here, since the limit is counted from them.
  for (const auto& [pump, parcels] : pumpStore.hoses) limits.parcelCount += int32_t(parcels.size());
  limits.tileCount = tileCount;

  if (!ReadDirtSection(in, version, limits, content)) return false;
  // An occupied chunk slot refuses the load before any store is changed.
  for (const auto& [key, record] : content.chunks)
    if (dirtStore.chunks[size_t(key)] != nullptr) return false;

  dirtStore.accounts = content.accounts;
  for (auto& [key, record] : content.chunks) {
    // The store takes over the record from content, whose pointer is empty afterwards.
    dirtStore.chunks[size_t(key)] = record.release();
    dirtStore.list.push_back(key);
  }
  // Relies on one entry per parcel, handed out in hose order.
  auto nextParcel = content.parcelDirt.begin();
  for (auto& [pump, parcels] : pumpStore.hoses) {
    for (HoseParcel& parcel : parcels) {
      std::copy(nextParcel->begin(), nextParcel->end(), parcel.dirt);
      ++nextParcel;
    }
  }
  // Levels under keys that the section lacks stay as they were.
  for (const auto& [key, level] : content.oxygen) oxygenStore.levels[key] = level;
  return true;
}
