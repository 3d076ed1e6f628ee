// The dirt overlay: intensities of one cell's dirt, and the list of shown cells built from the core.
#include "world/dirt/DirtOverlay.h"

#include <cmath>

#include "world/core/WaterCoreStores.h"

namespace tn {

// Builds the list of cells on which dirt is visible and publishes it. DirtOverlay::build splits
// the chunk list among tasks, each filling its own vector through addCells, so they share no
// output and need no lock. MakeDirtOverlayCell decides whether a cell shows and scales its amounts
// to bytes. The parts are then joined in order and handed to the published list.
uint8_t DirtOverlayByte(float x) {
  if (!(x > 0.0f)) return 0;
  if (x > 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(255.0f * x));
}

bool MakeDirtOverlayCell(int32_t column, int32_t row, float m, float o, float a, float d, float w,
                         DirtOverlayCell& cell) {
  if (m < 0.0005f && o < 0.0005f && d < 0.0005f && a < 0.00005f) return false;
  const bool dry = w < 1e-4f;
  // In water the colour follows concentration: 0.01 mud in 1 water is 0.2 of full, byte 51. A dry
  // cell uses a fixed scale, where the same mud gives 5, and so avoids dividing by almost no
  // water.
  const float scale = dry ? 0.5f : 0.05f * w;
  cell = DirtOverlayCell{};
  cell.column = column;
  cell.row = row;
  cell.mud = DirtOverlayByte(m / scale);
  cell.organic = DirtOverlayByte(o / scale);
  cell.deposit = DirtOverlayByte(2.0f * d);
  cell.dry = dry ? 1 : 0;
  cell.algae = dry ? 0 : DirtOverlayByte(a / (0.005f * w));
  // A cell can pass the limits and still round to nothing: 0.0006 mud on a dry cell gives 0.3,
  // byte 0.
  return cell.mud != 0 || cell.organic != 0 || cell.deposit != 0 || cell.algae != 0;
}

void DirtOverlay::build(const WaterCore& core, TickScheduler& scheduler) {
  const DirtStore& dirt = CoreStores(core).dirtStore;
  // Once the dirt is gone, one empty list must still go out to clear the old cells; only after
  // that are builds skipped.
  if (dirt.list.empty() && empty_) return;
  // The chunks are looked at in parts on the tick threads; the parts are joined in the list's order.
  const size_t chunks = dirt.list.size();
  const size_t parts = scheduler.listParts(chunks, 16);
  parts_.resize(parts);
  scheduler.forTasks(int(parts), [this, &core, &dirt, chunks, parts](int part) {
    std::vector<DirtOverlayCell>& cells = parts_[size_t(part)];
    cells.clear();
    // Neighbouring parts share a bound, so no chunk is missed or doubled: 10 chunks in 3 parts
    // split at 3 and 6.
    const size_t end = chunks * size_t(part + 1) / parts;
    for (size_t n = chunks * size_t(part) / parts; n < end; ++n) addCells(core, dirt.list[n], cells);
  });
  size_t total = 0;
  for (const std::vector<DirtOverlayCell>& cells : parts_) total += cells.size();
  // The list published before last comes back from publish() and is filled again, its capacity kept.
  std::vector<DirtOverlayCell>& list = spare_;
  list.clear();
  list.reserve(total);
  for (const std::vector<DirtOverlayCell>& cells : parts_) list.insert(list.end(), cells.begin(), cells.end());
  // Must be read before publishing, because publish() leaves an older list in its place.
  empty_ = list.empty() ? 1 : 0;
  published.publish(list);
}

void DirtOverlay::addCells(const WaterCore& core, int32_t key, std::vector<DirtOverlayCell>& cells) {
  const WaterCoreFields& stores = CoreStores(core);
  const DirtChunk& chunk = *stores.dirtStore.chunks[size_t(key)];
  const int column0 = (key % stores.chunkActivity.chunksPerRow) * WaterCore::ChunkSize;
  const int row0 = (key / stores.chunkActivity.chunksPerRow) * WaterCore::ChunkSize;
  for (int i = 0; i < 256; ++i) {
    const int column = column0 + i % WaterCore::ChunkSize, row = row0 + i / WaterCore::ChunkSize;
    // The grid test comes first, as it guards the reads of the cell arrays.
    if (!core.cellInGrid(column, row) || stores.cellKind[row][column] != 0) continue;
    DirtOverlayCell cell;
    if (MakeDirtOverlayCell(column, row, chunk.amount[DirtMud][i], chunk.amount[DirtOrganic][i],
                            chunk.amount[DirtAlgae][i], chunk.deposit[i], stores.cellMass[row][column], cell))
      cells.push_back(cell);
  }
}

}  // namespace tn
