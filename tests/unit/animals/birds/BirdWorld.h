// A small world of cells, plants, snow and soil for the birds' exact-number tests.
#pragma once

#include <vector>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/birds/BirdPasses.h"
#include "ecology/plants/PlantGrids.h"
#include "ecology/plants/PlantSpecies.h"

namespace tn::test {

// Small genomes of the species 0..8 (beech, oak, birch, maple, bush, spruce, fir, pine, flowers).
inline constexpr uint32_t kBirdTreeGenome[9] = {5, 9, 7, 37, 1, 4, 3, 2, 0xf1a00050u};

struct BirdWorld {
  FakeCells cells;
  AnimalPopulation pop;
  PlantPopulation plants;
  SnowIceState snow;
  SoilState soil;
  std::vector<double> vapour;
  FlightPathBuffers paths;
  int32_t year = 3;

  explicit BirdWorld(int width = 160, int height = 160)
      : cells(width, height), vapour(size_t(width / 8), 0.0) {
    soil.resize(width / 8, height / 8);
    cells.clockYearFraction = 0.3;  // summer
    tn::test::PlantsOf(plants).yearFractionSnapshot = 0.3;
  }

  Birds<FakeCells> birds() {
    return Birds<FakeCells>(cells, BirdSurroundings{pop, plants, snow, AnimalGround{soil}, paths, year});
  }
  // Solid ground from that row down.
  void groundFrom(int row) {
    for (int y = row; y < cells.height; ++y) {
      for (int x = 0; x < cells.width; ++x) cells.closed.insert({x, y});
    }
  }
  void soilAt(int tx, int ty, double wet) {
    tn::test::PutSoil(soil, tx, ty, wet);
  }
  // A healthy plant of that genome at the tile, grown to `grown` at half its lifetime, its shape cells
  // and grid grown as on open land.
  Plant& plant(uint32_t genome, int tileX, int tileY, double grown = 1.0) {
    Plant& p = tn::test::PlantsOf(plants).plants.emplace_back();
    p.tileX = tileX, p.tileY = tileY, p.genome = genome, p.health = 1.0;
    p.absorbedWater = grown * 40.0 / PlantSpeciesTable[p.species()].growthRate;
    p.age = 0.5 * p.lifetime();
    regrow();
    return tn::test::PlantsOf(plants).plants.back();
  }
  void regrow() {
    plants.rebuildTileIndex(cells.width / 8, cells.height / 8);
    auto open = [](int, int) { return true; };
    GrowShapeCells(plants, open);
    for (Plant& p : tn::test::PlantsOf(plants).plants) RebuildPlantGrid(p, open);
  }
  Animal& bird(int variant, double x, double y) {
    Animal a;
    a.kind = AnimalBird;
    a.variant = variant;
    a.x = x, a.y = y;
    a.age = 1e6;
    a.water = 0.2;
    tn::test::AnimalsOf(pop).animals.push_back(a);
    return tn::test::AnimalsOf(pop).animals.back();
  }
  // Draws of the animals' generator since the state was `from`, up to `limit`.
  static int drawsBetween(uint32_t from, uint32_t to, int limit = 100000) {
    XorShift32 g(from);
    for (int n = 0; n <= limit; ++n) {
      if (g.state == to) return n;
      g.next();
    }
    return -1;
  }
};

// The animal tick's hooks on the fake as the simulation gives them to birds: their own decisions (counted)
// and state work; droppings and carcasses go nowhere, breath into the fakes' vapour store.
struct BirdTickHooks {
  Birds<FakeCells>& birds;
  std::vector<double>& vapour;
  FakeCells& cells;
  int thoughts = 0;
  void droppings(const Animal&, double) {}
  void carcass(const Animal&, AnimalCounter) {}
  void addVapour(int column, double water) { AddFakeVapour(vapour, cells, column, water); }
  template <class Life>
  bool behave(Life&, Animal&, const AnimalTickValues&) {
    return false;
  }
  void think(Animal& a) {
    ++thoughts;
    birds.birdThink(a);
  }
  template <class Life>
  BirdWorkNext birdWork(Life& life, Animal& a, const AnimalTickValues& values) {
    return birds.birdWork(life, a, values);
  }
};

}  // namespace tn::test
