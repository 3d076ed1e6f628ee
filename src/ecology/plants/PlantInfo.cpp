// The plant lines of the cell info text: the plant whose shape covers the tile, its growth, water,
// season and stress.
#include <algorithm>
#include <cmath>

#include "ecology/plants/PlantInfoText.h"
#include "ecology/plants/PlantLife.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/CellInfoLine.h"
#include "world/core/Seasons.h"

namespace tn {
namespace {

namespace Text = PlantInfoText;

// The first plant of the layer based on the tile or with a shape cell there (want 2), or beside its
// shape (want 1).
const Plant* FindPlant(const std::vector<Plant>& plants, int tx, int ty, int layer, uint8_t want) {
  for (const Plant& p : plants) {
    if (p.layer != layer) continue;
    // The grid hangs on the base tile, which lies at column 4, row 11; a tile outside the grid
    // cannot match.
    const int dx = tx - p.tileX + 4, dy = ty - p.tileY + 11;
    if (dx < 0 || dx >= Plant::GridColumns || dy < 0 || dy >= Plant::GridRows) continue;
    const uint8_t mark = p.grid[dy * Plant::GridColumns + dx];
    // The base tile counts as covered whatever its mark. Among several matches the first in list
    // order wins.
    if (want == 2 ? (mark == 2 || (p.tileX == tx && p.tileY == ty)) : mark == 1) return &p;
  }
  return nullptr;
}

double LeafOut(double yearFraction) {
  const double f = yearFraction - std::floor(yearFraction);
  if (f < 0.06) return 0.0;
  if (f < 0.12) return (f - 0.06) / 0.06;
  if (f < 0.6) return 1.0;
  if (f < 0.68) return 1.0 - (f - 0.6) / (0.68 - 0.6);
  return 0.0;
}

// The heading line comes first; a seed or dead wood then adds one line and returns, since the
// living plant's values below do not apply to it.
void AppendPlantLines(const PlantInfoSurroundings& around, const Plant& p, const char* note, std::string& out) {
  const int speciesIndex = p.species();
  const PlantSpecies& species = PlantSpeciesTable[speciesIndex];
  const char* layerWord = p.isSeed ? Text::kLayerOpen : p.layer == 1 ? Text::kLayerBehind : Text::kLayerFront;
  AppendInfoLine(out, Text::kPlant, species.germanName, Text::kSizeWords[p.sizeClass()], layerWord, note, p.tileX,
                 p.tileY);
  if (p.isSeed) {
    AppendInfoLine(out, Text::kSeed, p.seedTile ? Text::kFromSeedTile : "");
    return;
  }
  if (p.deadWood) {
    AppendInfoLine(out, Text::kDeadWood, 100.0 * p.decay);
    return;
  }
  const double grown = p.grown();
  AppendInfoLine(out, Text::kGrowth, 100.0 * grown, 100.0 * p.health, p.age / DayUnits, p.lifetime() / DayUnits);
  // 2.5 * grown + 0.5 repeats PlantCapacity of the life tick, from 0.5 at no growth to 3.0 at full
  // growth; change both together.
  AppendInfoLine(out, Text::kReserve, p.reserve, 2.5 * grown + 0.5, p.absorbedWater,
                 p.canFlower() ? Text::kCanFlower : "", p.senescence() > 0.0 ? Text::kAgeing : "");
  if (p.layer == 1 && p.light < 0.999) AppendInfoLine(out, Text::kShaded, 100.0 * p.light);
  // Repeats the growth boost of PlantLifeTick: a nutrient of 0.02 shows 20 %, and 0.05 or more
  // shows the full 50 %.
  if (p.nutrient > 0.0) AppendInfoLine(out, Text::kFertilised, p.nutrient, 50.0 * std::min(p.nutrient / 0.05, 1.0));
  if (species.group != PlantFlowers) {
    AppendInfoLine(out, Text::kInsects, 100.0 * p.insects, p.insects * TreeFruitCapacity(p) * 1.2);
  }
  const double year = around.yearFraction;
  const double g = FoliageFactor(species.group, year);
  // At most one of these three season lines appears. Sap rises when foliage has reached 0.02 but
  // LeafOut is still 0; conifers skip that case.
  if (g < 0.02) {
    AppendInfoLine(out, Text::kBare);
  } else if (species.group != PlantConifer && LeafOut(year) <= 0.0) {
    AppendInfoLine(out, Text::kSapRising);
  } else if (Seasons::isWinterRest(year)) {
    AppendInfoLine(out, Text::kWinterRest);
  }
  // A bare plant was already reported as not drinking, so the frozen ground is left out for it.
  if (g >= 0.02 && Seasons::isColdSeason(year)) AppendInfoLine(out, Text::kGroundFrozen);
  const int rx = RootColumn(p), ry = RootRow(p);
  const double root = around.rootWater(rx, ry);
  const double earth = around.earthBelow(p);
  char earthText[48];
  // A negative value from earthBelow stands for no earth at all, so 0 still prints as a depth.
  if (earth >= 0.0) {
    std::snprintf(earthText, sizeof earthText, Text::kEarthBelow, earth);
  } else {
    std::snprintf(earthText, sizeof earthText, "%s", Text::kNoEarth);
  }
  // 1e-4 equals kRootWetMass, below which the tick turns from the root cell to the soil.
  AppendInfoLine(out, Text::kRoot, root, earthText, root < 1e-4 && earth <= 0.001 ? Text::kNothingToDrink : "");
  if (p.dryTime > 0.0) {
    char since[48];
    if (p.dryTime < DayUnits) {
      std::snprintf(since, sizeof since, Text::kHours, p.dryTime / 5000.0);
    } else {
      std::snprintf(since, sizeof since, Text::kDays, p.dryTime / DayUnits);
    }
    // The tick marks the plant once dryTime passes droughtDays. With 10 drought days and 4 days
    // dry, 6.0 are left; the clamp stops at 0.
    AppendInfoLine(out, Text::kWithoutWater, since, std::max(species.droughtDays * DayUnits - p.dryTime, 0.0) / DayUnits,
                   g < 0.02 ? Text::kRestingNow : "");
  }
  if (p.floodedTime > 0.0) {
    const double k = std::max(g, 0.1);
    // Time until health reaches 0: what is left of the 30000 units of grace, plus the loss of
    // health spread over floodDays, both stretched by 1 / k. With health 1, floodDays 5, k 0.5 and
    // the grace used up, that is 10 days.
    const double left = (p.health * species.floodDays * DayUnits / k + std::max(30000.0 - p.floodedTime, 0.0) / k) / DayUnits;
    AppendInfoLine(out, Text::kUnderWater, p.floodedTime / 5000.0, left, g < 0.02 ? Text::kRestingUnharmed : "");
  }
}

}  // namespace

}  // namespace tn

// Layer 0, in front, is written before layer 1. In each layer a plant covering the tile wins, and
// one that only has the tile beside its shape is named when there is none. Without a match the
// text stays unchanged.
void PlantPopulation::appendInfo(int tx, int ty, const PlantInfoSurroundings& around, std::string& out) const {
  for (int layer = 0; layer < 2; ++layer) {
    if (const Plant* p = tn::FindPlant(plants, tx, ty, layer, 2)) {
      tn::AppendPlantLines(around, *p, "", out);
    } else if (const Plant* q = tn::FindPlant(plants, tx, ty, layer, 1)) {
      tn::AppendPlantLines(around, *q, tn::PlantInfoText::kOnlyFoliage, out);
    }
  }
}
