// The species table and the traits a plant takes from its genome and position.
#include "ecology/plants/PlantSpecies.h"

#include <algorithm>

#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantShapes.h"
#include "world/core/PositionHash.h"
#include "world/core/TimeUnits.h"

// The row number is the species number: PlantSpeciesOfGenome returns 0 to 3 for broadleaf, 4 for
// the bush, 5 to 7 for conifers and 8 for flowers, and the shape lists use the same index.
// Reordering rows changes the species of existing genomes.
const PlantSpecies PlantSpeciesTable[PlantSpeciesCount] = {
    {"beech", "Buche", PlantBroadleaf, 80, 8, 1.5, 0.9, 1, 0.3, 0, 0.08, 0.3, 1},
    {"oak", "Eiche", PlantBroadleaf, 120, 14, 8, 0.6, 0.9, 0.85, 1, 0, 0, 1},
    {"birch", "Birke", PlantBroadleaf, 40, 10, 5, 1.6, 1.1, 0.97, 0, 0.012, 1.4, 1},
    {"maple", "Ahorn", PlantBroadleaf, 70, 9, 2.5, 1.1, 1, 0.6, 0, 0.02, 1.1, 1},
    {"bush", "Busch", PlantBush, 30, 5, 2, 1, 1, 0.85, 1, 0, 0, 1},
    {"spruce", "Fichte", PlantConifer, 70, 8, 2, 1.3, 1.15, 0.7, 0, 0.04, 0.7, 1},
    {"fir", "Tanne", PlantConifer, 110, 14, 3, 0.75, 1, 0.25, 0, 0.045, 0.6, 1},
    {"pine", "Kiefer", PlantConifer, 90, 25, 4, 1, 0.7, 0.95, 0, 0.035, 0.8, 1},
    {"flower", "Blumen", PlantFlowers, 20, 4, 1.5, 2.5, 0.3, 0.9, 0, 0.015, 1.3, 0},
};

namespace {

// int(unit(v) x n) mod n, so that a unit of 1.0 maps to 0.
int pick(uint32_t v, int n) { return int(hashFraction(v) * n) % n; }
}  // namespace

// A fixed prefix marks flowers; otherwise one hash picks the group and a second the species within
// it. MatchesVariant in the seed tile search repeats these constants and must change with them:
// conifer variant 2 is pick 1, species 6.
int PlantSpeciesOfGenome(uint32_t genome) {
  if ((genome & 0xfff00000u) == 0xf1a00000u) return 8;
  const uint32_t t = genome * 374761393u;
  switch (pick(hashMix(t + 2024375087u), 3)) {
    case PlantConifer:
      return 5 + pick(hashMix(t - 1981395768u), 3);
    case PlantBush:
      return 4;
    default:
      return pick(hashMix(t + 265426751u), 4);
  }
}

// Genome 0 means none set; the tile's hash then stands in, so the traits stay the same while the
// plant keeps its tile.
uint32_t Plant::effectiveGenome() const { return genome != 0 ? genome : positionHash(tileX, tileY); }

int Plant::species() const { return PlantSpeciesOfGenome(effectiveGenome()); }

int Plant::sizeClass() const { return PlantSizeClass(tileX, tileY); }

const PlantShapeList& Plant::shape() const { return PlantShapeOf(species(), sizeClass()); }

// Dead wood shrinks as it decays: wood 0.8 at decay 0.25 gives 0.6. A seed counts as 0 although it
// already holds water.
double Plant::biomass() const {
  if (deadWood) return (1.0 - decay) * wood;
  if (isSeed) return 0.0;
  return grown();
}

// At growth rate 1, 20 units of water give 0.5 and 40 or more give 1.
double Plant::grown() const {
  return std::clamp(absorbedWater * PlantSpeciesTable[species()].growthRate / 40.0, 0.0, 1.0);
}

// The factor runs from 0.75 to 1.25 and comes from the tile alone, so repeated calls agree without
// storing it.
double Plant::lifetime() const {
  const double factor = 0.75 + 0.5 * hashUnit(positionHash(tileX, tileY) * 374761393u - 1119188097u);
  return PlantSpeciesTable[species()].lifespanDays * DayUnits * factor;
}

// Stays 0 for the first 80% of the lifetime, then rises evenly to 1 at its end.
double Plant::senescence() const {
  const double life = lifetime();
  return std::clamp((age - 0.8 * life) / (0.2 * life), 0.0, 1.0);
}

// Senescence reaches 0.5 at 90% of the lifetime, which ends the seed throwing in ReleaseSeeds.
bool Plant::canFlower() const {
  return !deadWood && !isSeed && grown() >= 0.999 && health >= 0.85 && senescence() < 0.5;
}
