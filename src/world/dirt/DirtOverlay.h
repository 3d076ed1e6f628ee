// The dirt overlay the painter reads: how one cell's dirt looks (intensities 0..255 from the amounts
// and the water), and the list of shown cells the water thread publishes every tenth tick.
#pragma once

#include <cstdint>
#include <vector>

#include "world/core/SimulationViews.h"
#include "world/core/VersionedList.h"
#include "world/dirt/DirtRecords.h"

class WaterCore;

namespace tn {

class TickScheduler;

// 0 for x <= 0 (or not a number), 255 for x > 1, else 255 x rounded half away from zero.
uint8_t DirtOverlayByte(float x);

// Fills the overlay record of an open cell with mud m, organic o, algae a, deposit d and water w.
// Returns false when the cell shows nothing (all amounts below the visibility limits or all bytes 0).
bool MakeDirtOverlayCell(int32_t column, int32_t row, float m, float o, float a, float d, float w,
                         DirtOverlayCell& cell);

class DirtOverlay {
 public:
  DirtOverlay() = default;
  DirtOverlay(const DirtOverlay&) = delete;
  DirtOverlay& operator=(const DirtOverlay&) = delete;

  // One more tick of the border phase; true on every tenth, when the overlay is built.
  bool countTick() {
    ++tickCounter;
    return tickCounter % 10 == 0;
  }
  // The shown cells of the core's dirt chunks, looked at in parts on the tick threads and joined in the
  // list's order, published; nothing when there is no dirt and the last list published was empty.
  void build(const WaterCore& core, TickScheduler& scheduler);
  // The refresh thread's copy of the shown cells (false: unchanged since `version`).
  bool fetch(std::vector<DirtOverlayCell>& list, int& version) const { return published.fetch(version, list); }

  uint32_t tickCounter = 0;
  VersionedList<DirtOverlayCell> published;  // water thread publishes, the refresh thread fetches (its mutex)

 private:
  // The shown cells of one dirt chunk.
  static void addCells(const WaterCore& core, int32_t key, std::vector<DirtOverlayCell>& cells);

  std::vector<std::vector<DirtOverlayCell>> parts_;  // the overlay's cells, per part of the chunk list
  std::vector<DirtOverlayCell> spare_;               // the overlay list the next build fills
  uint8_t empty_ = 1;
};

}  // namespace tn
