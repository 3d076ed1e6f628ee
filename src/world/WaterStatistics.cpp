// The water total and the unexplained water and dirt of a statistics record.
#include "world/WaterStatistics.h"

double TotalWater(const WaterStatistics& s) {
  return s.cellWater + s.reservoirWater + s.airWater + s.dropWater + s.hoseWater + s.plantWater + s.soilWater +
         s.fungusWater + s.snowWater + s.iceWater + s.animalWater;
}

double Unexplained(const WaterStatistics& stats) { return stats.balanceBaseline - TotalWater(stats); }

double DirtUnexplained(const DirtTotals& t, int k) {
  return t.added[k] + t.formed[k] -
         (t.inCells[k] + t.inAir[k] + t.inHoses[k] + t.inEarth[k] + t.out[k] + t.removed[k] + t.decayed[k] +
          t.plants[k] + t.plankton[k] + t.algae[k] + t.toEarth[k] + t.rounding[k]);
}
