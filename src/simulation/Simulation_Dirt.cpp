// The world's dirt: the core's books, cells and hoses, the drops' dirt in the air and the earth's nutrient;
// their totals, their clearing, the console command "dirt" and the dirt section of the water-state blob.
#include "simulation/Simulation.h"
#include "world/dirt/DirtAnswers.h"

DirtTotals Simulation::dirtTotals() const {
  DirtTotals t;
  core.countDirt(t);
  soil.addDirt(t);
  weather.addDirt(t);
  return t;
}

void Simulation::clearDirt() {
  core.removeAllDirt(dirtTotals());
  weather.clearDropDirt();
  soil.clearEarthNutrient();
}

void Simulation::saveDirtState(BlobWriter& out) const {
  std::vector<tn::DirtValues> dropDirt;
  weather.collectDropDirt(dropDirt);
  std::vector<std::pair<int32_t, double>> earthNutrient;
  soil.collectEarthNutrient(earthNutrient);
  core.saveDirtState(out, dropDirt, earthNutrient);
}

bool Simulation::loadDirtState(BlobReader& in, int version) {
  tn::DirtSectionContent content;
  if (!core.loadDirtState(in, version, weather.storedDropCount(), int32_t(soil.earth().size()), content)) return false;
  weather.restoreDropDirt(content.dropDirt);
  soil.restoreEarthNutrient(content.soilNutrient);
  return true;
}

std::string Simulation::dirtCommand(const Words& words) {
  SimulationLockGuard guard(core.lock());
  const tn::DirtCommandRequest request = tn::ParseDirtCommand(words, core.gridWidth(), core.gridHeight());
  if (request.form == tn::DirtCommandForm::Clear) clearDirt();
  const DirtTotals totals = request.form == tn::DirtCommandForm::Report ? dirtTotals() : DirtTotals{};
  return tn::DirtAnswer(core, request, totals, soil.earth());
}
