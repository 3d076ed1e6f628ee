// Where dirt enters the water: droppings and carcasses of animals, dead wood, erosion, splash, root uptake.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCA.h"
#include "animals/Animal.h"
#include "ecology/seasons/Seasons.h"
#include "world/dirt/DirtCell.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"

using namespace tn;

namespace {

constexpr int kDeathEmigrated = 2;
constexpr int kDeathEaten = 28;

double YearFractionOf(const WaterCA& world) { return Seasons::yearFraction(world.yearClock); }

}  // namespace

// A drinking animal uses the cell it drinks from; if that cell is not wet, the search goes on at
// the animal's own position.
bool WaterCA::droppingsCell(const Animal& animal, int& column, int& row) const {
  if (animal.state == AnimalDrink && !animal.drinkSnow && cellInGrid(animal.drinkX, animal.drinkY) &&
      cellMass[animal.drinkY][animal.drinkX] >= WetThreshold) {
    column = animal.drinkX;
    row = animal.drinkY;
    return true;
  }
  // Position is checked as a double, because casting a NaN or an out-of-range value to int is
  // undefined.
  if (!std::isfinite(animal.x) || !std::isfinite(animal.y)) return false;
  const double fx = std::floor(animal.x), fy = std::floor(animal.y);
  if (fx < 0 || fy < 0 || fx >= width || fy >= height) return false;
  const int x = int(fx);
  // Tries the animal's own row, then the one above: y = 12.7 tests rows 12 and 11, while row 0 has
  // no second try.
  for (int y = int(fy); y >= int(fy) - 1 && y >= 0; --y) {
    if (cellKind[y][x] == 0 && cellMass[y][x] >= WetThreshold) {
      column = x;
      row = y;
      return true;
    }
  }
  return false;
}

// Over DayUnits of time this adds up to 0.2 of the animal's water need. Without a wet cell nothing
// is added or kept for later.
void WaterCA::animalDroppings(const Animal& animal, double dt) {
  int column = 0, row = 0;
  if (droppingsCell(animal, column, row))
    addDirtFromSource(column, row, DirtOrganic, Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.2 * dt / DayUnits, DirtFromDung);
}

// Adds 0.4 of the water need at once, not scaled by time: as much as the droppings of two
// DayUnits.
void WaterCA::animalCarcass(const Animal& animal, int cause) {
  if (cause == kDeathEmigrated || cause == kDeathEaten) return;
  int column = 0, row = 0;
  if (droppingsCell(animal, column, row))
    addDirtFromSource(column, row, DirtOrganic, Animal::waterNeed(animal.kind, animal.variant, animal.age) * 0.4, DirtFromCarcasses);
}

double WaterCA::plantUptake(int column, int row, double fraction) {
  DirtChunk* chunk = dirtChunkOf(column, row);
  if (chunk == nullptr || fraction <= 0) return 0;
  const int i = dirtCellIndex(column, row);
  dirtAccounts.plants[DirtOrganic] += DirtTakeFraction(chunk->amount[DirtOrganic][i], fraction);
  const double nutrient = DirtTakeFraction(chunk->amount[DirtNutrient][i], fraction);
  dirtAccounts.plants[DirtNutrient] += nutrient;
  return nutrient;
}

void WaterCA::dropLeaves(const Plant& plant, double dt) {
  if (PlantSpeciesTable[plant.species()].group == PlantConifer) return;
  const PlantShapeList& shape = plant.shape();
  int leaves = 0;
  // The comparison counts as 0 or 1. The picking loop below must use the same test, or n would
  // point at the wrong cell.
  for (int j = 0; j < shape.count; ++j) leaves += shape.cells[j].part == PlantFoliage && plant.shapeCells[j] > 0.0;
  if (leaves == 0) return;
  // One leaf from the n-th grown foliage cell falls to the water below that cell's tile.
  int n = int(weather.cloudLayer.generator.uniform() * leaves);
  int cell = 0;
  for (int j = 0; j < shape.count; ++j) {
    if (shape.cells[j].part != PlantFoliage || plant.shapeCells[j] <= 0.0) continue;
    // With 5 leaves and a draw of 0.5, n starts at 2, so the third grown foliage cell is taken.
    if (n-- == 0) {
      cell = j;
      break;
    }
  }
  const double u = weather.cloudLayer.generator.uniform();
  const int column = (plant.tileX + shape.cells[cell].dx) * 8 + int(8.0 * u);
  // First cell row below the leaf's tile: a leaf in tile row 3 starts at (3 + 1) x 8 = 32.
  const int start = (plant.tileY + shape.cells[cell].dy + 1) * 8;
  if (column < 0 || column >= width || start - 1 < 0) return;
  // Looks at most 64 rows down; a leaf that finds no water there adds nothing.
  for (int row = start; row < start + 64 && row < height; ++row) {
    if (cellKind[row][column] != 0) return;  // the leaf meets rock before water
    if (cellMass[row][column] >= WetThreshold) {
      // One cell gets the share of all the plant's leaves: 20 leaves and dt = 960 give 0.05 x 20 x
      // 960 / 96000 = 0.01.
      addDirtFromSource(column, row, DirtOrganic, 0.05 * leaves * dt / 96000.0, DirtFromLeaves);
      return;
    }
  }
}

// Outside the cold season a grazing level of 0.5 gives 1 - 0.8 x 0.5 = 0.6.
double WaterCA::erosionExposure(int tileX, int tileY) const {
  if (Seasons::isColdSeason(YearFractionOf(*this))) return 0;
  return 1.0 - 0.8 * grazingLevel(tileX, tileY, false);
}

void WaterCA::rainErosion(int column, int row, double water, bool drip, double speed) {
  if (row < 0 || row + 1 >= height || column < 0 || column >= width) return;
  const uint8_t ground = cellKind[row + 1][column];
  if (ground == 0 || ground == 2) return;
  // The tile is that of the ground cell, not of the wet cell above it. With width 160, column 20
  // and row 15 give 2 x 20 + 2 = 42.
  const size_t tile = size_t((row + 1) / 8) * size_t(width / 8) + size_t(column / 8);
  if (tile >= soil.soilIndex.size() || soil.soilIndex[tile] < 0) return;
  if (snowIce.snowCover.piles.count(row * width + column) != 0) return;
  if (Seasons::isColdSeason(YearFractionOf(*this))) return;
  const double exposure = 1.0 - 0.8 * grazingLevel(column / 8, (row + 1) / 8, false);
  if (exposure <= 0) return;
  // Water 0.5 at exposure 0.6 gives 0.006 mud; a drip of speed 2 doubles it to 0.012.
  double mud = 0.02 * water * exposure;
  if (drip) mud *= speed;
  addDirtFromSource(column, row, DirtMud, mud, drip ? DirtFromErosion : DirtFromSplash);
}

void WaterCA::plantLitter() {
  if (!tenthTick) return;
  // The work is done on tenth ticks only, so dt spans ten time steps.
  const double dt = timeStepUnits.load() * 10.0;
  const double year = YearFractionOf(*this);
  const bool leafFall = year >= 0.6 && year < 0.68;
  for (const Plant& plant : plants.plants) {
    if (plant.isSeed) continue;
    if (plant.deadWood) {
      // Tests the bottom row of the dead plant's tile, right of its middle: tile (3, 2) gives
      // column 28, row 23.
      const int column = 8 * plant.tileX + 4, row = 8 * plant.tileY + 7;
      if (!cellInGrid(column, row) || cellKind[row][column] != 0 || cellMass[row][column] < WetThreshold) continue;
      const double wood = (1.0 - plant.decay) * plant.wood;
      // The floor of 0.2 keeps nearly decayed wood giving off dirt at a small steady rate.
      addDirtFromSource(column, row, DirtOrganic, 0.05 * std::max(wood, 0.2) * dt / DayUnits, DirtFromDeadWood);
    } else if (leafFall && !plant.removeMark) {
      dropLeaves(plant, dt);
    }
  }

  // This must stay below the plant loop: the cold season stops only the soil erosion, not the
  // litter.
  if (Seasons::isColdSeason(YearFractionOf(*this))) return;
  for (const SoilTile& tile : soil.soilTiles) {
    double exposure = -1;  // computed at the tile's first top contact
    for (int32_t n = tile.firstContact; n < tile.endContact && n < int32_t(soil.soilContacts.size()); ++n) {
      const SoilContact& contact = soil.soilContacts[size_t(n)];
      const int x = contact.x, y = contact.y;
      // The chunk's activity is tested before the snapshot is read; the transport pass likewise
      // uses the snapshot only for active chunks.
      if (contact.side == 2 || !cellInGrid(x, y) || !chunkActive[size_t(chunkIndexOfCell(x, y))] ||
          cellKindSnapshot[y][x] != 0 || cellMass[y][x] < WetThreshold)
        continue;
      const float sideways =
          0.5f * (std::fabs(horizontalFlux[y][x]) + (x > 0 ? std::fabs(horizontalFlux[y][x - 1]) : 0.0f));
      // Only positive vertical flux counts, while sideways flux counts in both directions: 0.06
      // and -0.02 average to 0.04.
      const float flow = std::max(verticalFlux[y][x], sideways);
      if (flow <= 0.02f) continue;
      if (snowIce.snowCover.piles.count(y * width + x) != 0) continue;
      double factor = 1.0;
      if (contact.side == 0) {
        // Grazing is looked up once per tile, and only if a side 0 contact gets this far; contacts
        // on other sides keep factor 1.
        if (exposure < 0) exposure = 1.0 - 0.8 * grazingLevel(tile.tileX, tile.tileY, false);
        factor = exposure;
      }
      // Only flow above the threshold erodes, so mud starts from 0 there: flow 0.07 at factor 1
      // gives 0.05 x 0.002 x 10 = 0.001.
      addDirtFromSource(x, y, DirtMud, (flow - 0.02f) * 0.002 * 10 * factor, DirtFromErosion);
    }
  }
}
