// The water statistics (slot 47), every store counting itself in, and the reset of the balance baseline
// (slot 49).
#include "simulation/Simulation.h"
#include "world/state/WaterStatistics.h"

namespace {

// The water of every store, into the fields that the total adds up (and nothing else).
void gatherStores(const Simulation& ca, WaterStatistics& s) {
  ca.core.addWater(s);
  ca.weather.addWater(s);
  ca.plants.addWater(s);
  ca.soil.addWater(s);
  ca.fungi.addWater(s);
  ca.snowIce.addWater(s);
  ca.animals.addWater(s);
}

}  // namespace

double WorldWaterTotal(const Simulation& ca) {
  WaterStatistics stores;
  gatherStores(ca, stores);
  return TotalWater(stores);
}

bool Simulation::statistics(WaterStatistics& out) {
  SimulationLockGuard guard(core.lock());
  gatherStores(*this, out);
  core.addCounts(out);
  weather.addCounts(out);
  plants.addCounts(out);
  soil.addCounts(out);
  snowIce.addCounts(out);
  fungi.addCounts(out);
  animals.addCounts(out);
  out.dirtTotals = dirtTotals();
  return true;
}

void Simulation::resetWaterBaseline() {
  SimulationLockGuard guard(core.lock());
  const DirtTotals present = dirtTotals();
  core.restartDirtBooks(present);
  WaterStatistics stores;
  gatherStores(*this, stores);
  core.restartWaterBooks(TotalWater(stores));
}
