// A small fake world for the walkers' tests: cells, soil, snow, plants and animals, a context for the
// walker functions and an animal tick whose walkers run the walker tick.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/AnimalLife.h"
#include "animals/walkers/WalkerTick.h"

namespace tn::test {

struct WalkerWorld;

struct WalkerTestHooks {
  WalkerWorld* world = nullptr;
  std::vector<AnimalCounter> carcasses;
  void killAnimal(Animal& a, AnimalCounter cause);
  // The animal tick's hooks.
  void droppings(const Animal&, double) {}
  void carcass(const Animal&, AnimalCounter cause) { carcasses.push_back(cause); }
  void addVapour(int column, double water);
  template <class Life>
  bool behave(Life&, Animal& a, const AnimalTickValues& values);
  void think(Animal&) {}
};

// A world of w x h cells (tiles of 8); ground() lays solid rows, soil() marks soil tiles.
struct WalkerWorld {
  FakeCells cells;
  AnimalPopulation pop;
  PlantPopulation plants;
  SoilState soilState;
  std::vector<double> vapour;
  SnowIceState snow;
  std::vector<SoilTile> soilTiles;
  std::vector<int32_t> surfaceTiles;
  WalkerTestHooks hooks;
  AnimalTickValues values;

  WalkerWorld(int w, int h)
      : cells(w, h), vapour(size_t(w / 8), 0.0) {
    soilState.resize(w / 8, h / 8);
    hooks.world = this;
    values.dt = 120.0;
    values.daylight = 0.0;
    values.yearFraction = 0.5;
    values.vegetation = 0.9 * std::cos(2.0 * 3.141592653589793 * (0.5 - 0.375)) + 0.35;
    values.year = 2;
  }

  int tilesWide() const { return cells.width / 8; }
  void solid(int x, int y) { cells.closed.insert({x, y}); }
  void open(int x, int y) { cells.closed.erase({x, y}); }
  // Solid from row top to the bottom over columns [x0, x1).
  void ground(int x0, int x1, int top) {
    for (int x = x0; x < x1; ++x) {
      for (int y = top; y < cells.height; ++y) solid(x, y);
    }
  }
  void water(int x, int y, float m) { cells.masses[cells.at(x, y)] = m; }
  // A soil tile with moisture; surface tiles join the meadow.
  void soil(int tx, int ty, double m, bool surface = true) {
    tn::test::PutSoil(soilState, tx, ty, m);
    SoilTile t;
    t.tileX = tx, t.tileY = ty;
    if (surface) surfaceTiles.push_back(int32_t(soilTiles.size()));
    soilTiles.push_back(t);
  }
  double& moistureAt(int tx, int ty) { return tn::test::MoistureAt(soilState, tx, ty); }

  Animal& add(int kind, int variant, double x, double y, bool female = false) {
    Animal a;
    a.kind = kind, a.variant = variant, a.female = female ? 1 : 0;
    a.x = x, a.y = y;
    a.age = AdultAge(kind) + 1000.0;
    a.water = Animal::waterNeed(kind, variant, a.age);
    a.food = 0.9;
    a.thinkCountdown = 10;
    a.id = uint32_t(tn::test::AnimalsOf(pop).animals.size() + 7);
    tn::test::AnimalsOf(pop).animals.push_back(a);
    return tn::test::AnimalsOf(pop).animals.back();
  }

  WalkerGround view() {
    return WalkerGround{pop, plants, AnimalGround{soilState}, snow, soilTiles, surfaceTiles};
  }
  WalkerContext<FakeCells, WalkerTestHooks> context() { return {cells, view(), hooks, values}; }
  AnimalLife<FakeCells, WalkerTestHooks> life() {
    return {cells, pop, AnimalGround{soilState}, plants, hooks};
  }

  // Water of cells, bodies, newborns, soil, vapour, snow, plants and the reservoir.
  double totalWater() const {
    double sum = cells.cellWater() + cells.reservoir;
    for (const Animal& a : tn::test::AnimalsOf(pop).animals) sum += a.water;
    for (const Animal& a : tn::test::AnimalsOf(pop).newborns) sum += a.water;
    for (double m : tn::test::MoistureOf(soilState)) sum += m;
    for (double v : vapour) sum += v;
    for (const auto& [key, w] : tn::test::SnowOf(snow).piles) sum += w;
    for (const Plant& p : plants.records()) sum += p.absorbedWater + p.reserve;
    return sum;
  }
};

// Sets the animals' generator so that its next draws lie in the given ranges [low, high), in order.
inline void NextDrawsIn(AnimalPopulation& pop, std::initializer_list<std::pair<double, double>> ranges) {
  XorShift32 probe{12345u};
  for (;;) {
    const uint32_t start = probe.state;
    XorShift32 trial = probe;
    bool fits = true;
    for (const auto& [low, high] : ranges) {
      const double u = trial.uniform();
      fits = fits && u >= low && u < high;
    }
    if (fits) {
      tn::test::AnimalsOf(pop).rng.state = start;
      return;
    }
    probe.next();
  }
}

inline void WalkerTestHooks::killAnimal(Animal& a, AnimalCounter cause) { world->life().killAnimal(a, cause); }

inline void WalkerTestHooks::addVapour(int column, double water) {
  AddFakeVapour(world->vapour, world->cells, column, water);
}

template <class Life>
bool WalkerTestHooks::behave(Life&, Animal& a, const AnimalTickValues& values) {
  if (!IsWalker(a.kind)) return false;
  world->values = values;
  auto ctx = world->context();
  WalkerTick(ctx, a);
  return true;
}

// width x height cells, ground from row 40 (walkers stand in row 39) on a meadow of moist soil tiles.
struct MeadowWorld : WalkerWorld {
  explicit MeadowWorld(int width = 128, int height = 64) : WalkerWorld(width, height) {
    ground(0, width, 40);
    for (int tx = 0; tx < width / 8; ++tx) soil(tx, 5, 0.5);
  }
  // A walker standing on the meadow at column x, at home where it stands.
  Animal& walker(int kind, int variant, double x, bool female = false) {
    Animal& a = add(kind, variant, x, 39.99, female);
    a.homeX = int(x), a.homeY = 39;
    return a;
  }
};

}  // namespace tn::test
