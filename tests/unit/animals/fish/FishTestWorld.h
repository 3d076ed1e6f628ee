// A small lake on the fake world for the fish tests: 64 x 64 cells, water in rows 16 to 47 over
// ground from row 48, and hooks that record what the fish did to the world.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/fish/FishLife.h"

namespace fishtest {

using tn::test::FakeCells;

struct FishHooks {
  AnimalPopulation* pop = nullptr;
  std::set<std::pair<int, int>> cold;
  double oxygenLevel = 1.0;
  std::vector<double> vapour = std::vector<double>(8, 0.0);
  std::vector<AnimalCounter> causes;
  bool tooCold(int x, int y) const { return cold.count({x, y}) != 0; }
  double oxygen(int, int) const { return oxygenLevel; }
  void addVapour(int column, double amount) { vapour.at(size_t(column)) += amount; }
  void kill(Animal& a, AnimalCounter cause) {
    a.dead = 1;
    a.deathCause = cause;
    ++tn::test::AnimalsOf(*pop).counters[cause];
    causes.push_back(cause);
  }
};

struct Lake {
  FakeCells cells{64, 64};
  AnimalPopulation pop;
  FishHooks hooks;

  Lake() {
    hooks.pop = &pop;
    tn::test::AnimalsOf(pop).animals.reserve(64);  // the tests keep references to the fish they add
    for (int y = 16; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) cells.masses[cells.at(x, y)] = 1.0f;
    }
    for (int y = 48; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) cells.closed.insert({x, y});
    }
  }
  tn::FishLife<FakeCells, FishHooks> life() { return {cells, pop, hooks}; }
  Animal& add(int species, double x, double y, double age = 300000.0) {
    Animal a;
    a.kind = AnimalFish;
    a.variant = species;
    a.id = uint32_t(tn::test::AnimalsOf(pop).animals.size() + 7);
    a.x = x;
    a.y = y;
    a.age = age;
    a.water = a.waterNeed();
    a.food = 0.9;
    a.thinkCountdown = 20;
    tn::test::AnimalsOf(pop).animals.push_back(a);
    return tn::test::AnimalsOf(pop).animals.back();
  }
};

inline AnimalTickValues Values(double dt, double yearFraction = 0.3) {
  AnimalTickValues v;
  v.dt = dt;
  v.daylight = 0.8;
  v.yearFraction = yearFraction;
  v.vegetation = 0.5;
  v.year = 2;
  return v;
}

}  // namespace fishtest
