// The default landscape's life: a sun over the lake, grown trees, bushes and flowers on the hills, fish in
// the lake, walkers on the meadow and birds in the trees, so that a first start opens a living world.
#include <algorithm>

#include "animals/Animal.h"
#include "ecology/plants/PlantSeedTiles.h"
#include "ecology/plants/PlantSpecies.h"
#include "simulation/Simulation.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"
#include "simulation/scenarios/Scenarios.h"
#include "simulation/scenarios/ScenariosLandscape.h"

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

// On the hill top no tree but the beech of its seed tile, whose seeds fall near it: a conifer and a birch
// there threw seeds that the east wind carried over the lake onto the meadow. On the middle step, watered
// by the upper spring's basin, and along the stream and the slope the hose wets, flowers and bushes with
// their roots in running water (under time-lapse they drink a hundred times as much a tick, more than the
// rain brings), whose seeds the wind carries on along the stream. Past the lake flowers and bushes only,
// so no tree seeds blow onto the meadow: the seed wind blows east. The open meadow, in full sun, with
// flowers and bushes from the west pond on, and at its east end, downwind, a grove of broadleaves and
// conifers with berry bushes by the east pond, whose earth keeps the meadow about it moist; the grove's
// seeds blow on over the pond onto the hills.
constexpr GrownPlant kPlants[] = {
    {5, PlantBush, 1, 1.0}, {7, PlantFlowers, 3, 1.0}, {10, PlantBroadleaf, 2, 1.0}, {12, PlantBush, 2, 1.0},
    {14, PlantFlowers, 5, 1.0}, {15, PlantFlowers, 6, 1.0}, {21, PlantFlowers, 1, 1.0},
    {23, PlantBush, 1, 1.0}, {47, PlantFlowers, 2, 1.0}, {49, PlantBush, 2, 1.0},
    {58, PlantFlowers, 1, 1.0}, {66, PlantBush, 1, 0.9}, {75, PlantFlowers, 3, 1.0},
    {83, PlantFlowers, 4, 1.0}, {92, PlantBush, 2, 1.0}, {100, PlantFlowers, 5, 1.0},
    {109, PlantFlowers, 6, 1.0}, {117, PlantBush, 1, 1.0}, {126, PlantFlowers, 1, 1.0},
    {134, PlantFlowers, 2, 1.0}, {143, PlantBush, 2, 1.0}, {151, PlantFlowers, 3, 1.0},
    {163, PlantBroadleaf, 2, 1.0}, {165, PlantBush, 1, 0.9}, {168, PlantConifer, 1, 1.0},
    {171, PlantBroadleaf, 4, 1.0}, {174, PlantBush, 2, 1.0}, {176, PlantConifer, 3, 0.9},
    {181, PlantBroadleaf, 3, 1.0}, {183, PlantBush, 2, 1.0},
};

// The soil's moisture at the start: near what it keeps under the sun's rain (the soil of a meadow
// running at time-lapse x100, whose plants drink a hundred times as much a tick, settles a little drier
// within its first year).
constexpr double kEarthMoisture = 4.0;

// Fish in the lake (species codes 1..4: roach, perch, carp, stickleback), one pair each.
constexpr int kFishColumns[] = {28, 31, 37, 40};

// Walkers on the meadow past the lake, and a pair of mice by the stream: (tile column, kind, species code).
struct Walkers {
  int col, kind, variantCode;
};
constexpr Walkers kWalkers[] = {{21, AnimalMouse, 2},  {60, AnimalMouse, 1},  {75, AnimalHare, 1},
                                {98, AnimalHare, 2},   {110, AnimalMouse, 2}, {125, AnimalDeer, 1},
                                {140, AnimalHare, 1},  {152, AnimalFox, 1},   {166, AnimalMouse, 3},
                                {172, AnimalHare, 2}};

// Bird pairs (species codes 1..4) flying about the grove's trees.
constexpr int kBirdTrees[] = {163, 168, 171, 176};

void PlantGrown(Simulation& ca, const GrownPlant& grown, int layer) {
  const int row = DefaultLandscapeSurface(grown.col) - 1;
  Plant p;
  p.tileX = grown.col, p.tileY = row, p.layer = layer;
  p.genome = SeedTileGenome(grown.col, row, uint16_t(kSeedTileFirstGroup + grown.group), grown.variant);
  const PlantSpecies& species = PlantSpeciesTable[p.species()];
  p.absorbedWater = grown.grown * 40.0 / species.growthRate + 0.5;
  p.reserve = 2.0;
  p.health = 1.0;
  p.thirsty = 0;
  p.age = 0.2 * p.lifetime();
  ca.core.addToReservoir(-(p.absorbedWater + p.reserve));
  ca.plants.addPlant(p);
}

// The open cell above the ground at the middle of a tile column.
int GroundCell(int col) { return 8 * DefaultLandscapeSurface(col) - 1; }

// Every tile of earth up to the meadow's end holds what a wet spell leaves in it, so the soil starts near
// the moisture it keeps under the sun's rain instead of soaking up the first days' rain; the thin earth of
// the hills beyond starts dry. The water comes from the reservoir.
void MoistenEarth(Simulation& ca, double water) {
  ca.rebuildSoil();
  for (const SoilTile& tile : ca.soil.tiles()) {
    if (tile.tileX > Layout::MeadowLastColumn) continue;
    ca.soil.soakIn(ca.soil.tileIndexOf(tile), water);
    ca.core.addToReservoir(-water);
  }
}
}  // namespace

void GrowDefaultLandscape(Map& map, Simulation& ca) {
  map.putTile(Layout::SunColumn, Layout::SunRow, TileSun, 0);
  map.rebuildCellMasks();
  MoistenEarth(ca, kEarthMoisture);
  int layer = 0;
  for (const GrownPlant& grown : kPlants) PlantGrown(ca, grown, layer ^= 1);
  ca.plantScenePass();
}

void PopulateDefaultLandscape(Simulation& ca) {
  int species = 0;
  for (int col : kFishColumns) ca.placeAnimals(AnimalFish, ++species, 8 * col + 4, 8 * Layout::LakeLevelRow + 20, 2);
  for (const Walkers& w : kWalkers) ca.placeAnimals(w.kind, w.variantCode, 8 * w.col + 4, GroundCell(w.col), 2);
  species = 0;
  for (int col : kBirdTrees) ca.placeAnimals(AnimalBird, ++species, 8 * col + 4, GroundCell(col) - 40, 2);
}

}  // namespace tn
