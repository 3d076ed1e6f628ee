// The water statistics (slot 47), every store counting itself in, and the reset of the balance baseline
// (slot 49).
#include "world/core/WaterCA.h"
#include "world/state/WaterStatistics.h"

namespace {

// The water of every store, into the fields that the total adds up (and nothing else).
void gatherStores(const WaterCA& ca, WaterStatistics& s) {
  ca.addWater(s);
  ca.weather.addWater(s);
  ca.plants.addWater(s);
  ca.soil.addWater(s);
  ca.fungi.addWater(s);
  ca.snowIce.addWater(s);
  ca.animals.addWater(s);
}

}  // namespace

double WorldWaterTotal(const WaterCA& ca) {
  WaterStatistics stores;
  gatherStores(ca, stores);
  return TotalWater(stores);
}

bool WaterCA::statistics(WaterStatistics& out) {
  SimulationLockGuard guard(simLock);
  gatherStores(*this, out);
  addCounts(out);
  weather.addCounts(out);
  plants.addCounts(out);
  soil.addCounts(out);
  snowIce.addCounts(out);
  fungi.addCounts(out);
  animals.addCounts(out);
  out.dirtTotals = dirtTotals();
  return true;
}

void WaterCA::resetWaterBaseline() {
  SimulationLockGuard guard(simLock);
  const DirtTotals present = dirtTotals();
  dirtAccounts = DirtAccounts{};
  for (int k = 0; k < DirtLayerCount; ++k) {
    dirtAccounts.added[k] = present.inCells[k] + present.inAir[k] + present.inHoses[k] + present.inEarth[k];
  }
  WaterStatistics stores;
  gatherStores(*this, stores);
  bookedRounding = 0.0;
  balanceBaseline = TotalWater(stores);
}
