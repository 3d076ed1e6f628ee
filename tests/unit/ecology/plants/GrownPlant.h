// A plant grown to its full shape on an open test world, for the appearance and picture tests.
#pragma once

#include "ecology/plants/PlantAppearance.h"
#include "ecology/plants/PlantGrids.h"
#include "ecology/plants/PlantSpecies.h"
#include "StateAccess.h"

namespace tn::test {

// Small genomes of each species 0..8 (beech, oak, birch, maple, bush, spruce, fir, pine, flowers).
inline constexpr uint32_t kSpeciesGenome[9] = {5, 9, 7, 37, 1, 4, 3, 2, 0xf1a00050u};
inline constexpr uint32_t kBeech = kSpeciesGenome[0], kBush = kSpeciesGenome[4], kSpruce = kSpeciesGenome[5];

// The cell size the plant pictures are drawn at in these tests.
inline constexpr int kCs = 8;

// A healthy plant of that genome at tile (x, 12) (x = 10 is a large plant), grown to `grown` at half its
// lifetime, its shape cells and grid built on a world where every tile is open.
inline Plant GrownPlant(uint32_t genome, int x = 10, double grown = 1.0) {
  PlantPopulation population;
  Plant& p = tn::test::PlantsOf(population).plants.emplace_back();
  p.tileX = x, p.tileY = 12, p.genome = genome, p.health = 1.0;
  p.absorbedWater = grown * 40.0 / PlantSpeciesTable[p.species()].growthRate;
  p.age = 0.5 * p.lifetime();
  population.rebuildTileIndex(40, 20);
  auto open = [](int, int) { return true; };
  tn::GrowShapeCells(population, open);
  tn::RebuildPlantGrid(p, open);
  return p;
}

// The plant's picture at that time of year, wind and year clock.
inline PlantAppearance Look(const Plant& p, double yearFraction, double wind = 0.0, int32_t yearClock = 0) {
  PlantAppearance a;
  p.appearance(a, kCs, yearFraction, yearClock, wind);
  return a;
}

}  // namespace tn::test
