// The default landscape's life: a sun over the lake, grown trees, bushes and flowers on the hills, fish in
// the lake, walkers on the meadow and birds in the trees, so that a first start opens a living world.
#include <algorithm>

#include "animals/Animal.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantSpecies.h"
#include "world/core/WaterCA.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"
#include "world/scenarios/Scenarios.h"
#include "world/scenarios/ScenariosLandscape.h"

namespace tn {

namespace {
using Layout = DefaultLandscapeLayout;

// A grown plant: its tile column, group, the user's variant of the group and how far it has grown.
struct GrownPlant {
  int col;
  int group;
  int variant;
  double grown;
};

// Trees on the hill top and the slope, flowers by the stream; past the lake a grove of broadleaves and
// conifers with berry bushes between them and flowers on the meadow.
constexpr GrownPlant kPlants[] = {
    {0, PlantConifer, 1, 1.0},   {4, PlantBroadleaf, 3, 0.9}, {11, PlantBush, 1, 1.0},
    {13, PlantBroadleaf, 1, 1.0}, {15, PlantFlowers, 2, 1.0}, {21, PlantFlowers, 4, 1.0},
    {47, PlantBroadleaf, 2, 1.0}, {50, PlantFlowers, 1, 1.0}, {51, PlantBroadleaf, 4, 0.8},
    {55, PlantBush, 2, 1.0},      {59, PlantConifer, 2, 1.0}, {61, PlantFlowers, 5, 1.0},
    {64, PlantBroadleaf, 1, 1.0}, {66, PlantFlowers, 3, 1.0}, {68, PlantConifer, 3, 0.9},
    {71, PlantBush, 1, 0.9},      {74, PlantBroadleaf, 3, 1.0}, {77, PlantFlowers, 6, 1.0},
    {80, PlantConifer, 1, 1.0},   {84, PlantBroadleaf, 2, 1.0},
};

// Fish in the lake (species codes 1..4: roach, perch, carp, stickleback), one pair each.
constexpr int kFishColumns[] = {28, 31, 37, 40};

// Walkers on the meadow past the lake: (tile column, kind, species code).
struct Walkers {
  int col, kind, variantCode;
};
constexpr Walkers kWalkers[] = {{53, AnimalMouse, 1}, {63, AnimalHare, 1}, {70, AnimalMouse, 2},
                                {76, AnimalHare, 2},  {86, AnimalDeer, 1}, {95, AnimalMouse, 3},
                                {104, AnimalHare, 1}, {112, AnimalFox, 1}, {120, AnimalHare, 2}};

// Bird pairs (species codes 1..4) flying about the grove's trees.
constexpr int kBirdTrees[] = {47, 64, 74, 84};

void PlantGrown(WaterCA& ca, const GrownPlant& grown, int layer) {
  const int row = DefaultLandscapeSurface(grown.col) - 1;
  Plant& p = ca.plants.plants.emplace_back();
  p.tileX = grown.col, p.tileY = row, p.layer = layer;
  p.genome = SeedTileGenome(grown.col, row, uint16_t(kSeedTileFirstGroup + grown.group), grown.variant);
  const PlantSpecies& species = PlantSpeciesTable[p.species()];
  p.absorbedWater = grown.grown * 40.0 / species.growthRate + 0.5;
  p.reserve = 2.0;
  p.health = 1.0;
  p.thirsty = 0;
  p.age = 0.2 * p.lifetime();
  ca.addToReservoir(-(p.absorbedWater + p.reserve));
}

// The open cell above the ground at the middle of a tile column.
int GroundCell(int col) { return 8 * DefaultLandscapeSurface(col) - 1; }
}  // namespace

void GrowDefaultLandscape(Map& map, WaterCA& ca) {
  map.putTile(Layout::SunColumn, Layout::SunRow, TileSun, 0);
  map.rebuildCellMasks();
  MoistenSurfaceSoil(ca, 1.0);
  int layer = 0;
  for (const GrownPlant& grown : kPlants) PlantGrown(ca, grown, layer ^= 1);
  ca.plantScenePass();
}

void PopulateDefaultLandscape(WaterCA& ca) {
  int species = 0;
  for (int col : kFishColumns) ca.placeAnimals(AnimalFish, ++species, 8 * col + 4, 8 * Layout::LakeLevelRow + 20, 2);
  for (const Walkers& w : kWalkers) ca.placeAnimals(w.kind, w.variantCode, 8 * w.col + 4, GroundCell(w.col), 2);
  species = 0;
  for (int col : kBirdTrees) ca.placeAnimals(AnimalBird, ++species, 8 * col + 4, GroundCell(col) - 40, 2);
}

}  // namespace tn
