// Springs, pumps and hoses: the tile lists, pumping, parcels in hoses and the pump view.
#include "WaterCA.h"

void WaterCA::syncMapTiles() {}

void WaterCA::wakeSourceChunks() {}

void WaterCA::wakePumpsAndHoses() {}

void WaterCA::pumpsAndHoses() {}

double WaterCA::hoseWater() const {
  double sum = 0.0;
  for (const auto& entry : hoseMap) {
    for (const HoseParcel& parcel : entry.second) sum += parcel.amount;
  }
  return sum;
}
