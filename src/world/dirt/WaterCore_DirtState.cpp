// Dirt leaving the simulation: the overlay published for the renderer and the dirt section of the water state.
#include <algorithm>

#include "world/core/WaterCore.h"
#include "world/dirt/DirtOverlay.h"
#include "world/dirt/DirtSection.h"

using namespace tn;

void WaterCore::buildDirtOverlay() {
  if (dirtStore.list.empty() && overlayEmpty) return;
  // The chunks are looked at in parts on the tick threads; the parts are joined in the list's order.
  const size_t chunks = dirtStore.list.size();
  const size_t parts = scheduler.listParts(chunks, 16);
  overlayParts.resize(parts);
  scheduler.forTasks(int(parts), [this, chunks, parts](int part) {
    std::vector<DirtOverlayCell>& cells = overlayParts[size_t(part)];
    cells.clear();
    const size_t end = chunks * size_t(part + 1) / parts;
    for (size_t n = chunks * size_t(part) / parts; n < end; ++n) addOverlayCells(dirtStore.list[n], cells);
  });
  size_t total = 0;
  for (const std::vector<DirtOverlayCell>& cells : overlayParts) total += cells.size();
  // The list published before last comes back from publish() and is filled again, its capacity kept.
  std::vector<DirtOverlayCell>& list = overlaySpare;
  list.clear();
  list.reserve(total);
  for (const std::vector<DirtOverlayCell>& cells : overlayParts) list.insert(list.end(), cells.begin(), cells.end());
  overlayEmpty = list.empty() ? 1 : 0;
  dirtOverlay.publish(list);
}

void WaterCore::addOverlayCells(int32_t key, std::vector<DirtOverlayCell>& cells) const {
  const DirtChunk& chunk = *dirtStore.chunks[size_t(key)];
  const int column0 = (key % chunkActivity.chunksPerRow) * ChunkSize;
  const int row0 = (key / chunkActivity.chunksPerRow) * ChunkSize;
  for (int i = 0; i < 256; ++i) {
    const int column = column0 + i % ChunkSize, row = row0 + i / ChunkSize;
    if (!cellInGrid(column, row) || cellKind[row][column] != 0) continue;
    DirtOverlayCell cell;
    if (MakeDirtOverlayCell(column, row, chunk.amount[DirtMud][i], chunk.amount[DirtOrganic][i],
                            chunk.amount[DirtAlgae][i], chunk.deposit[i], cellMass[row][column], cell))
      cells.push_back(cell);
  }
}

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
  for (const auto& [pump, parcels] : pumpStore.hoses) limits.parcelCount += int32_t(parcels.size());
  limits.tileCount = tileCount;

  if (!ReadDirtSection(in, version, limits, content)) return false;
  for (const auto& [key, record] : content.chunks)
    if (dirtStore.chunks[size_t(key)] != nullptr) return false;

  dirtStore.accounts = content.accounts;
  for (auto& [key, record] : content.chunks) {
    dirtStore.chunks[size_t(key)] = record.release();
    dirtStore.list.push_back(key);
  }
  auto nextParcel = content.parcelDirt.begin();
  for (auto& [pump, parcels] : pumpStore.hoses) {
    for (HoseParcel& parcel : parcels) {
      std::copy(nextParcel->begin(), nextParcel->end(), parcel.dirt);
      ++nextParcel;
    }
  }
  for (const auto& [key, level] : content.oxygen) oxygenStore.levels[key] = level;
  return true;
}
