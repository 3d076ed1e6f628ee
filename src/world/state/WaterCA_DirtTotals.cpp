// The world's dirt: the core's books, cells and hoses, the drops' dirt in the air and the earth's nutrient;
// their totals, their clearing and the dirt section of the water-state blob.
#include "world/core/WaterCA.h"

DirtTotals WaterCA::dirtTotals() const {
  DirtTotals t;
  countDirt(t);
  soil.addDirt(t);
  weather.addDirt(t);
  return t;
}

void WaterCA::clearDirt() {
  removeAllDirt(dirtTotals());
  weather.clearDropDirt();
  soil.clearEarthNutrient();
}

void WaterCA::saveDirtState(BlobWriter& out) const {
  std::vector<tn::DirtValues> dropDirt;
  weather.collectDropDirt(dropDirt);
  std::vector<std::pair<int32_t, double>> earthNutrient;
  soil.collectEarthNutrient(earthNutrient);
  saveDirtState(out, dropDirt, earthNutrient);
}

bool WaterCA::loadDirtState(BlobReader& in, int version) {
  tn::DirtSectionContent content;
  if (!loadDirtState(in, version, weather.storedDropCount(), int32_t(soil.earthNutrient.size()), content)) return false;
  weather.restoreDropDirt(content.dropDirt);
  soil.restoreEarthNutrient(content.soilNutrient);
  return true;
}
