// The pumps and hoses of the water core: listing the pumps, the per-pump work of a tick, the hoses'
// water, their section of the state and the pump view.
#include "world/pumps/PumpStore.h"

#include "world/core/CellInfoLine.h"
#include "world/core/SimCells.h"
#include "world/map/Map.h"
#include "world/pumps/HoseParcel.h"
#include "world/pumps/HoseParcelSection.h"
#include "world/pumps/PumpInfoText.h"
#include "world/pumps/PumpPass.h"
#include "world/pumps/PumpView.h"

namespace tn {

// Carries out the pumps' share of a tick, keeping each hose's parcels under its pump's (column,
// row). listPumps replaces the pumps but leaves the hose map alone, so fitHoses has to follow it,
// or the water of vanished pumps stays in the map unpoured. pumpAndPour then works pump by pump
// and publishes the view last, when the carry flags can reflect the tick's parcels.
void PumpStore::listPumps(const Map& map, const std::vector<uint64_t>& pumpTiles) {
  pumps.clear();
  pumps.reserve(pumpTiles.size());
  for (const uint64_t packed : pumpTiles) {
    Pump& pump = pumps.emplace_back();
    pump.column = int(uint32_t(packed));
    pump.row = int(uint32_t(packed >> 32));
    map.traceHose(pump.column, pump.row, pump.openEnds, pump.cells);
    pump.hasHose = pump.openEnds.empty() ? 0 : 1;
  }
  viewChanged_ = 1;
}

void PumpStore::fitHoses(SimCells& cells) { FitHosesToPumps(pumps, hoses, cells); }

void PumpStore::wake(SimCells& cells) const {
  for (const Pump& pump : pumps) {
    // Without open ends nothing can be drawn or poured, so the chunk need not be kept awake.
    if (!pump.hasHose) continue;
    const auto entry = hoses.find({pump.column, pump.row});
    WakePump(pump, entry == hoses.end() ? nullptr : &entry->second, cells);
  }
}

void PumpStore::pumpAndPour(SimCells& cells, double rate) {
  double delivered = 0.0;
  for (const Pump& pump : pumps) {
    // Indexing creates an empty queue for a pump that has none yet.
    HoseQueue& queue = hoses[{pump.column, pump.row}];
    // Pouring comes first, so the intake sees the queue without used-up parcels, and a parcel
    // drawn now starts travelling next tick.
    delivered += PourArrivals(pump, queue, cells);
    DrawIntoHose(pump, queue, cells, rate);
  }
  // A steady 10 per tick lifts the average from 0 to 0.2, then 0.396, and on towards 10.
  flowAverage = 0.98 * flowAverage + 0.02 * delivered;
  publishView();
}

void PumpStore::publishView() {
  // Runs before the early return because it also refreshes carryFlags_, which the rebuilt list
  // reads.
  const bool flagsChanged = UpdateCarryFlags(pumps, hoses, carryFlags_);
  if (!viewChanged_ && !flagsChanged) return;
  viewChanged_ = 0;
  std::vector<PumpHoseView> pieces = BuildPumpHoseList(pumps, carryFlags_);
  view_.publish(pieces);
}

double PumpStore::hoseWater() const { return HoseMapWater(hoses); }

void PumpStore::drain(double& water) {
  water += hoseWater();
  hoses.clear();
}

bool PumpStore::loadHoses(BlobReader& in) { return ReadHoseSection(in, hoses); }

void PumpStore::appendInfo(int tx, int ty, std::string& out) const {
  for (const Pump& pump : pumps) {
    if (pump.column != tx || pump.row != ty) continue;
    const auto parcels = hoses.find({pump.column, pump.row});
    const double inHose = parcels == hoses.end() ? 0.0 : QueueWater(parcels->second);
    AppendInfoLine(out, PumpInfoText::kPump, pump.hasHose ? PumpInfoText::kConnected : PumpInfoText::kNoOpenEnd,
                   pump.openEnds.size(), inHose);
  }
}

}  // namespace tn
