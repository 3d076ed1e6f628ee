// The soak's census of the default landscape: water by store, the lake's level, plants and animals.
#include "SoakCensus.h"

#include <algorithm>
#include <cstdio>

#include "animals/Animal.h"
#include "animals/AnimalKinds.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/ScenariosLandscape.h"
#include "world/state/WaterStatistics.h"
#include "world/core/TimeUnits.h"

namespace tn::soak {

// Turns the state of a running Simulation into figures a report can print and compare. Look takes
// one Snapshot, Stretch folds snapshots into lows and highs, and Arrivals and Deaths follow how
// the animal numbers change. Arrivals needs seeAll once before the first tick and afterTick after
// each one, since it remembers the ids it has met. The word tables are indexed like the count
// arrays, so their orders must agree.
const char* const kKindWords[kKinds] = {"bird", "fish", "mouse", "hare", "deer", "fox"};
const char* const kCauseWords[kCauses] = {"age", "thirst", "hunger", "drowned", "eaten", "other"};
const char* const kPlantKindWords[kPlantKinds] = {"broadleaf", "conifer", "bush", "flower"};

namespace {

using Layout = DefaultLandscapeLayout;

// The lake's surface: the first cell from the hose's row down that holds half a cell of water, in a
// column of the lake away from the pump's hose.
int LakeRise(const Simulation& ca) {
  // The middle of the tile halfway between the two, at 8 cells a tile: tiles 10 and 20 would give
  // column 124.
  const int column = 8 * ((Layout::LakeLeft + Layout::PumpColumn) / 2) + 4;
  const int lip = 8 * Layout::LakeLevelRow;
  if (column >= ca.core.gridWidth()) return 0;
  for (int y = 8 * Layout::HoseRow + 8; y < std::min(ca.core.gridHeight(), lip + 80); ++y) {
    if (ca.core.kinds()[y][column] == 0 && ca.core.masses()[y][column] >= 0.5f) return lip - y;
  }
  // No surface found: the result is the scan's lower end, -80 unless the grid ends sooner.
  return lip - std::min(ca.core.gridHeight(), lip + 80);
}

}  // namespace

// The statistics must come from the same tick, because the lake and the animals are read from the
// simulation directly.
Snapshot Look(const Simulation& ca, const WaterStatistics& stats) {
  Snapshot s;
  s.outside = TotalWater(stats) - stats.reservoirWater;
  s.cells = stats.cellWater;
  s.soil = stats.soilWater;
  s.air = stats.airWater;
  s.snow = stats.snowWater;
  s.ice = stats.iceWater;
  s.lakeRise = LakeRise(ca);
  for (int row = 0; row < WaterStatistics::SpeciesCount; ++row) {
    // Species rows 0-3 count as broadleaf, 4 as bush, 5-7 as conifer and the rest as flower.
    const int kind = row <= 3 ? 0 : row == 4 ? 2 : row <= 7 ? 1 : 3;
    s.plants[size_t(kind)] += stats.plantsBySpecies[row];
  }
  s.deadWood = stats.deadWoodPlants;
  const double grownBird = KindParams(AnimalBird).adultAgeDays * DayUnits;
  for (const Animal& a : ca.animals.members()) {
    if (a.dead || a.kind < 0 || a.kind >= kKinds) continue;
    ++s.animals[size_t(a.kind)];
    if (a.kind != AnimalBird) continue;
    if (a.homeX >= 0) ++s.nests;
    if (a.age < grownBird) ++s.youngBirds;
  }
  return s;
}

void Arrivals::seeAll(const Simulation& ca) {
  for (const Animal& a : ca.animals.members()) seen_.insert(a.id);
}

void Arrivals::afterTick(const Simulation& ca) {
  for (const Animal& a : ca.animals.members()) {
    // insert reports false for an id already met, so an animal counts once; tested last, it leaves
    // skipped animals unrecorded.
    if (a.dead || a.kind < 0 || a.kind >= kKinds || !seen_.insert(a.id).second) continue;
    // Newborns join the list at the end of the tick that made them, still of age 0.
    if (a.age == 0.0) ++born[size_t(a.kind)];
    else ++arrived[size_t(a.kind)];
  }
}

std::array<std::array<int, kCauses>, kKinds> Deaths(const Simulation& ca) {
  std::array<std::array<int, kCauses>, kKinds> deaths{};
  for (int k = 0; k < kKinds; ++k) {
    // These are running totals; a year's deaths are the difference of two such tables.
    for (int c = 0; c < kCauses; ++c) deaths[size_t(k)][size_t(c)] = ca.animals.counter(KindDeathCounter(k, c));
  }
  return deaths;
}

void Stretch::add(const Snapshot& s) {
  // The array lows start at 0, which min could never raise, so the first snapshot seeds them; the
  // water and lake bounds start at extremes instead.
  if (!any) {
    plantsLow = plantsHigh = s.plants;
    animalsLow = animalsHigh = s.animals;
  }
  any = true;
  outsideLow = std::min(outsideLow, s.outside);
  outsideHigh = std::max(outsideHigh, s.outside);
  lakeLow = std::min(lakeLow, s.lakeRise);
  lakeHigh = std::max(lakeHigh, s.lakeRise);
  snowHigh = std::max(snowHigh, s.snow);
  for (size_t i = 0; i < plantsLow.size(); ++i) {
    plantsLow[i] = std::min(plantsLow[i], s.plants[i]);
    plantsHigh[i] = std::max(plantsHigh[i], s.plants[i]);
  }
  for (size_t i = 0; i < animalsLow.size(); ++i) {
    animalsLow[i] = std::min(animalsLow[i], s.animals[i]);
    animalsHigh[i] = std::max(animalsHigh[i], s.animals[i]);
  }
}

double Stretch::outsideSpreadPercent() const {
  // An empty stretch or a low of 0 gives 0 instead of a meaningless ratio; 200 to 210 gives 5.
  return any && outsideLow > 0.0 ? 100.0 * (outsideHigh - outsideLow) / outsideLow : 0.0;
}

namespace {

// "n word, n word, ...".
template <size_t N>
std::string Counts(const std::array<int, N>& counts, const char* const (&words)[N]) {
  std::string text;
  char piece[48];
  for (size_t k = 0; k < N; ++k) {
    std::snprintf(piece, sizeof piece, "%s%d %s", k ? ", " : "", counts[k], words[k]);
    text += piece;
  }
  return text;
}

}  // namespace

std::string KindCounts(const std::array<int, kKinds>& counts) { return Counts(counts, kKindWords); }

std::string PlantCounts(const std::array<int, kPlantKinds>& counts) { return Counts(counts, kPlantKindWords); }

}  // namespace tn::soak
