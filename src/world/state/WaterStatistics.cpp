// The water total and the unexplained water of a statistics record.
#include "world/state/WaterStatistics.h"

double TotalWater(const WaterStatistics& s) {
  return s.cellWater + s.reservoirWater + s.airWater + s.dropWater + s.hoseWater + s.plantWater + s.soilWater +
         s.fungusWater + s.snowWater + s.iceWater + s.animalWater;
}

double Unexplained(const WaterStatistics& stats) { return stats.balanceBaseline - TotalWater(stats); }
