// The season values of an animal tick and the regrowth of grazed places and crown insects.
#include "animals/AnimalLife.h"
#include "world/core/TimeUnits.h"

// Prepares the season values of an animal tick and lets grazed food grow back.
// MakeAnimalTickValues must run first, since RegrowCrownInsects reads its vegetation, year
// fraction and dt. The grazing maps and the crown insects both regrow by a share of dt that
// shrinks in the poor season but does not reach zero.
AnimalTickValues MakeAnimalTickValues(double totalTime, double yearClock, double dt, double airTemperature,
                                      int32_t year) {
  AnimalTickValues v;
  v.dt = dt;
  v.dayTime = Seasons::timeOfDay(totalTime);
  v.daylight = v.dayTime > 0.25 && v.dayTime < 0.75 ? std::sin(Seasons::TwoPi * (v.dayTime - 0.25)) : 0.0;
  v.yearFraction = Seasons::yearFraction(yearClock);
  v.vegetation = Seasons::vegetationActivity(v.yearFraction);
  v.frost = airTemperature < 0.0 ? 1.3 : 1.0;
  v.year = year;
  v.moveSteps = AnimalMoveSteps(dt);
  return v;
}

void RegrowGrazing(GrazingMap& grazing, double step) {
  // erase returns the following entry, so the iterator is advanced only when nothing was erased.
  for (auto entry = grazing.begin(); entry != grazing.end();) {
    entry->second += step;
    if (entry->second >= 1.0) entry = grazing.erase(entry);
    else ++entry;
  }
}

namespace {
// low below v = 0, 1 above v = 1, a straight line between.
double SeasonShare(double v, double low) {
  if (v < 0.0) return low;
  if (v > 1.0) return 1.0;
  return (1.0 - low) * v + low;
}
}  // namespace

void RegrowAllGrazing(AnimalPopulation& animals, double v, double dt) {
  AnimalFields& store = AnimalStores::of(animals);
  // At full vegetation an emptied meadow place recovers in one day; at v below 0 it takes 1 /
  // 0.35, about 2.9 days.
  RegrowGrazing(store.meadowGrazing, dt / DayUnits * SeasonShare(v, 0.35));
  RegrowGrazing(store.mouseGrazing, dt / DayUnits * SeasonShare(v, 0.4));
  RegrowGrazing(store.fishGrazing, dt / 180000.0 * SeasonShare(v, 0.1));
}

double CrownInsectFactor(bool conifer, double v, double yearFraction) {
  if (conifer) {
    if (v < 0.0) return 0.575;
    if (v > 1.0) return 1.0;
    if (v > 0.15) return 0.5 * v + 0.5;
    // Equals 0.5 * 0.15 + 0.5, so the factor does not jump at v = 0.15.
    return 0.575;
  }
  const double d = yearFraction - std::floor(yearFraction);
  double leaf = 0.0;
  if (d < 0.06) leaf = 0.0;
  else if (d < 0.12) leaf = (d - 0.06) / 0.06;
  else if (d < 0.6) leaf = 1.0;
  else if (d < 0.68) leaf = 1.0 - (d - 0.6) / 0.08;
  // Sap climbs to 0.3 by d = 0.06 and bridges the time before the leaves, which overtake it at d =
  // 0.078.
  const double sap = d >= 0.03 && d < 0.12 ? std::min(0.3, (d - 0.03) * 10.0) : 0.0;
  return 0.5 + 0.5 * std::max(leaf, sap);
}

void RegrowCrownInsects(PlantPopulation& plants, const AnimalTickValues& values) {
  for (size_t i = 0; i < plants.records().size(); ++i) {
    const Plant& plant = plants.records()[i];
    if (plant.isSeed || plant.removeMark || plant.insects >= 1.0) continue;
    const bool conifer = PlantSpeciesTable[plant.species()].group == PlantConifer;
    const double f = CrownInsectFactor(conifer, values.vegetation, values.yearFraction);
    plants.regrowInsects(i, values.dt / DayUnits * f);
  }
}
