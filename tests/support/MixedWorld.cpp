// The ingredients of the mixed conservation world.
#include "StateAccess.h"
#include "MixedWorld.h"

#include "world/dirt/DirtRecords.h"
#include "world/map/TileKind.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

// A 480-cell-wide basin released into a valley.
void AddDamBreak(Map& map, Simulation& ca) {
  BuildScenario(Scenario::DamBreak, map, ca, kMixedTilesWide, kMixedTilesHigh);
}

void AddSprings(Map& map, Simulation&) {
  map.placeTile(30, kMixedValleyFloor - 8, TileSpring, 0);
  map.placeTile(34, kMixedValleyFloor - 6, TileSpring, 0);
}

void AddPumpAndHose(Map& map, Simulation&) {
  map.placeTile(22, kMixedValleyFloor - 1, TilePump, 0);
  for (int col = 23; col < 27; ++col) map.placeTile(col, kMixedValleyFloor - 1, TileHoseFirst, 0);
}

// Muddy and organic water in the basin.
void AddDirt(Map&, Simulation& ca) {
  for (int x = 10; x < 30; x += 3) ca.core.addDirtFromSource(x, 8 * (kMixedValleyFloor - 4), DirtMud, 0.01, DirtFromErosion);
  ca.core.addDirtFromSource(12, 8 * (kMixedValleyFloor - 3), DirtOrganic, 0.02, DirtFromConsole);
}

// A sun over the basin and rain clouds over the whole valley.
void AddRainAndSun(Map& map, Simulation& ca) {
  map.placeTile(8, kMixedValleyFloor - 10, TileSun, 0);
  CoverSkyWithClouds(ca, 120.0);
}

// Midwinter frost: a still lake behind a stone wall at the valley's far end, and snow on the valley floor.
void AddWinter(Map& map, Simulation& ca) {
  ca.setYearFraction(0.875);
  for (int row = kMixedValleyFloor - 3; row < kMixedValleyFloor; ++row) map.placeTile(35, row, TileStone, 0);
  for (int x = 8 * 36; x < 8 * (kMixedTilesWide - 1); ++x) {
    float above = 0.0f;  // water at rest: each cell 1 + 0.02 x the one above
    for (int y = 8 * (kMixedValleyFloor - 3) + 4; CoreOf(ca.core).cellKind[y][x] == 0; ++y) {
      above = above == 0.0f ? 1.0f : 1.0f + 0.02f * above;
      ca.core.placeWater(x, y, above);
    }
  }
  const int groundRow = 8 * kMixedValleyFloor - 1;
  for (int x = 8 * 18; x < 8 * 18 + 12; x += 3)
    tn::test::SnowOf(ca.snowIce).piles[groundRow * ca.core.gridWidth() + x] = 0.3;
}

// Seed tiles on the valley floor (one with a chosen species), a grown tree, dead wood where the flood
// passes, and seeds in the air: plants drink, grow, transpire, rot and sprout.
void AddPlants(Map& map, Simulation& ca) {
  const int row = kMixedValleyFloor - 1;
  map.placeTile(14, row, TileSeedDeciduous, 0);
  map.placeTile(17, row, TileSeed, 0);
  map.placeTile(28, row, TileSeedConifer, 0);
  ca.setSeedVariant(14, row, 3);  // birch
  Plant tree;
  tree.tileX = 20, tree.tileY = row, tree.genome = 5;  // a beech
  tree.absorbedWater = 45.0, tree.reserve = 1.0, tree.health = 1.0, tree.thirsty = 0;
  Plant wood;
  wood.tileX = 11, wood.tileY = row, wood.genome = 1, wood.deadWood = 1, wood.wood = 0.6;
  tn::test::PlantsOf(ca.plants).plants = {tree, wood};
  tn::test::PlantsOf(ca.plants).seeds.push_back(Seed{8.0 * 24 + 3.5, 8.0 * 12, 0.02, 0.0, 0.75, 5, 0, 0.0, 0.0});
  tn::test::PlantsOf(ca.plants).seeds.push_back(Seed{8.0 * 9 + 2.5, 8.0 * 15, 0.0, 0.0, 0.5, 1, 0, 0.0, 0.0});
}

// A pair of every kind in the air above the valley and fish in the basin; a bird at the end of its
// life that carries a seed, a brooding bird whose eggs hatch, a deer that dies of thirst.
void AddAnimals(Map&, Simulation& ca) {
  const int row = 8 * (kMixedValleyFloor - 6);
  for (int kind = 0; kind < AnimalKindCount; ++kind) {
    if (kind != AnimalFish) ca.placeAnimals(kind, 0, 60 + 24 * kind, row, 2);
  }
  ca.placeAnimals(AnimalFish, 0, 14, 8 * (kMixedValleyFloor - 3), 2);
  std::vector<Animal>& animals = AnimalsOf(ca.animals).animals;
  Animal& oldBird = animals[0];
  oldBird.age = oldBird.lifespan() - 300.0;
  oldBird.seedAmount = 0.3;
  oldBird.seedTimer = 200.0;
  ca.core.addToReservoir(-0.3);
  Animal& brooding = animals[1];
  brooding.homeX = 62, brooding.homeY = row;
  brooding.state = AnimalBrood;
  brooding.breedTime = 2.0 * DayUnits - 100.0;
  Animal& thirstyDeer = animals[6];
  ca.core.addToReservoir(thirstyDeer.water);
  thirstyDeer.water = 0.0;
  thirstyDeer.thirstTime = 1.5 * DayUnits - 20.0;  // before it lands where it could drink
}

// Walkers on the valley floor under the springs: a hungry fox beside a mouse, so it pounces at its first
// decision, and a rabbit at its burrow.
void AddWalkers(Map&, Simulation& ca) {
  const int row = 8 * kMixedValleyFloor - 1;
  ca.placeAnimals(AnimalFox, 1, 8 * 31 + 2, row, 1);
  ca.placeAnimals(AnimalMouse, 1, 8 * 31 + 14, row, 1);
  ca.placeAnimals(AnimalHare, 2, 8 * 33 + 4, row, 1);
  std::vector<Animal>& animals = AnimalsOf(ca.animals).animals;
  Animal& fox = animals[animals.size() - 3];
  fox.food = 0.3;
  fox.thinkCountdown = 1;
  Animal& rabbit = animals.back();
  rabbit.homeX = 8 * 33 + 4, rabbit.homeY = row;
}

// Fungi in the winter: a seed tile waiting for its season, an old fungus about to die and give its water
// to the soil, one drowning where the flood passes, a tree fungus on the dead wood and spores in the air.
void AddFungi(Map& map, Simulation& ca) {
  const int row = kMixedValleyFloor - 1;
  map.placeTile(24, row, TileFungusSeed, 0);
  Fungus old;
  old.tileX = 26, old.tileY = row, old.kind = FungusPorcini, old.seed = 77, old.size = 0.7;
  old.age = FungusLifetime(77) - 200.0;
  Fungus drowning;
  drowning.tileX = 12, drowning.tileY = row, drowning.kind = FungusFlyAgaric, drowning.seed = 5, drowning.size = 0.45;
  drowning.floodedTime = 29900.0;
  Fungus tree;
  tree.tileX = 11, tree.tileY = row, tree.kind = FungusTree, tree.seed = 9, tree.size = 0.5;
  tn::test::FungiOf(ca.fungi).fungi = {old, drowning, tree};
  ca.core.addToReservoir(-(0.7 + 0.45 + 0.5));
  tn::test::FungiOf(ca.fungi).spores.push_back(Spore{8.0 * 30 + 2.5, 8.0 * 15, 0.05, -0.05, 0.0, FungusCaps});
  tn::test::FungiOf(ca.fungi).spores.push_back(Spore{8.0 * 11 + 1.5, 8.0 * row + 2, 0.0, 0.02, 0.0, FungusTree});
}

}  // namespace

const MixedIngredient kMixedIngredients[] = {
    {"dam break", AddDamBreak},
    {"springs", AddSprings},
    {"pump and hose", AddPumpAndHose},
    {"dirt", AddDirt},
    {"rain and sun", AddRainAndSun},
    {"winter", AddWinter},
    {"plants", AddPlants},
    {"animals", AddAnimals},
    {"walkers", AddWalkers},
    {"fungi", AddFungi},
};
const int kMixedIngredientCount = int(sizeof kMixedIngredients / sizeof kMixedIngredients[0]);

void BuildMixedWorld(Map& map, Simulation& ca) {
  for (const MixedIngredient& ingredient : kMixedIngredients) ingredient.add(map, ca);
  ca.resetWaterBaseline();
}

}  // namespace tn::test
