// The water core's pumps and hoses: the pumps traced at the last map read, the parcels in their hoses,
// the pumped flow's average and the hose pieces published for the painter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/core/SimulationViews.h"
#include "world/core/VersionedList.h"
#include "world/pumps/Pump.h"

class BlobReader;
class Map;

namespace tn {

class SimCells;

class PumpStore {
 public:
  PumpStore() = default;
  PumpStore(const PumpStore&) = delete;
  PumpStore& operator=(const PumpStore&) = delete;

  // The pumps of these tiles (packed (row << 32) | column), each with the hose traced on the map; the
  // view is published anew.
  void listPumps(const Map& map, const std::vector<uint64_t>& pumpTiles);
  // The per-pump work of a tick on these cells (world/pumps/PumpPass.h): the hoses fitted to a new set
  // of pumps; the pumps' chunks and outflow cells woken; the parcels poured and water drawn at `rate`,
  // the flow's average fed and the view published.
  void fitHoses(SimCells& cells);
  void wake(SimCells& cells) const;
  void pumpAndPour(SimCells& cells, double rate);
  // Water travelling in hoses.
  double hoseWater() const;
  // Adds the hoses' water to `water`, then empties them.
  void drain(double& water);
  // The hoses' parcels of the state's hose section.
  bool loadHoses(BlobReader& in);
  // The main thread's copy of the hose pieces (false: unchanged since `version`).
  bool fetchView(std::vector<PumpHoseView>& list, int& version) const { return view_.fetch(version, list); }
  // The cell info lines of the pumps on tile (tx, ty).
  void appendInfo(int tx, int ty, std::string& out) const;

  std::vector<Pump> pumps;
  HoseMap hoses;
  double flowAverage = 0.0;

 private:
  // Publishes the hose pieces when the pumps were traced anew or a pump's carry flag changed.
  void publishView();

  VersionedList<PumpHoseView> view_;  // water thread publishes, the main thread fetches (its mutex)
  uint8_t viewChanged_ = 1;
  std::vector<uint8_t> carryFlags_;
};

}  // namespace tn
