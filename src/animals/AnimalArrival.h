// The daily arrival of animals, written against the cell-access contract: fish immigrating into lakes,
// prey fish stocked for a hungry pike, pairs of walkers onto the meadow when their kind died out, and
// birds from the map edge in spring. Searches that only look for a place draw from a copy of the
// generator, so the animals' own generator is unchanged by them.
//
// Hooks: countBirdTrees() and findPerch(plant, x, y) of the birds. The walkers' meadow (surface soil
// tiles, counts, load) comes from their own view of the world.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animals/AnimalCells.h"
#include "animals/AnimalLife.h"
#include "animals/AnimalStores.h"
#include "animals/fish/FishCensus.h"
#include "animals/walkers/WalkerTerrain.h"
#include "animals/walkers/WalkerWorld.h"
#include "world/core/TimeUnits.h"

namespace tn {

// The chunks of the grid whose state byte is not 0 (the fish arrival looks for water there).
struct ArrivalChunks {
  const std::vector<uint8_t>& state;
  int chunksPerRow = 0;
};

template <FishCellAccess World, class Hooks>
class AnimalArrival {
 public:
  // The ground's animals are the population's; its plants carry the birds' trees.
  AnimalArrival(World& cells, const WalkerGround& ground, ArrivalChunks chunks, Hooks& hooks)
      : water_(cells, ground.pop), census_(water_, ground.pop.members()), cells_(cells), pop_(ground.pop),
        store_(AnimalStores::of(ground.pop)),
        plants_(ground.plants), chunks_(chunks), ground_(ground), hooks_(hooks) {}

  // The arrival clock gathers the time steps; on the tick that reaches a day it restarts at 0 (the
  // surplus is dropped) and the day's arrivals run.
  void animalArrival(const AnimalTickValues& values) {
    if (!store_.immigrationOn) return;
    store_.arrivalClock += values.dt;
    if (store_.arrivalClock < DayUnits) return;
    store_.arrivalClock = 0.0;
    const double y = values.yearFraction;
    fishImmigration(y);
    stockPreyForPike(y);
    walkerImmigration(y);
    if (y >= 0.04 && y < 0.22) birdArrival();
  }

  void fishImmigration(double yearFraction) {
    if (yearFraction < 0.05 || yearFraction >= 0.25) return;
    if (pop_.nextRandom() >= 0.3) return;
    int x, y;
    if (!fishArrivalSite(x, y)) return;
    const int around = water_.waterCellsAround(x, y);
    if (around < 1500) return;
    Animal probe;
    probe.kind = AnimalFish;
    probe.x = x + 0.5;
    probe.y = y + 0.5;
    const int e = census_.fishInReach(probe, -1, 12);
    if (e <= 0) {
      immigrateFishPair(randomSpecies(), x, y);
      return;
    }
    if (e > 7 && census_.fishInReach(probe, FishPike, 12) <= 0 && pop_.nextRandom() < 0.3) {
      immigrateFishPair(FishPike, x, y);
      return;
    }
    const int species = randomSpecies();
    if (census_.fishInReach(probe, species, 12) > 0) return;
    if (pop_.nextRandom() >= 0.3) return;
    if ((e + 2) * 200 >= around) return;
    if (census_.lakeRoom(probe, species) <= 1) return;
    immigrateFishPair(species, x, y);
  }

  // A cell with two swimmable cells above it in a chunk that is not idle; 16 tries on a copy of the
  // generator.
  bool fishArrivalSite(int& outX, int& outY) const {
    std::vector<int32_t> listed;
    for (size_t i = 0; i < chunks_.state.size(); ++i) {
      if (chunks_.state[i] != 0) listed.push_back(int32_t(i));
    }
    if (listed.empty() || chunks_.chunksPerRow <= 0) return false;
    XorShift32 copy = store_.rng;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const uint32_t s = copy.next();
      const int32_t chunk = listed[s % listed.size()];
      const int x = (chunk % chunks_.chunksPerRow) * 16 + int((s >> 8) & 15);
      const int y = (chunk / chunks_.chunksPerRow) * 16 + int((s >> 16) & 15);
      if (water_.isSwimmable(x, y) && water_.isSwimmable(x, y - 1) && water_.isSwimmable(x, y - 2)) {
        outX = x;
        outY = y;
        return true;
      }
    }
    return false;
  }

  void immigrateFishPair(int species, int x, int y) {
    for (int k = 0; k < 2; ++k) {
      Animal* a = arrive(AnimalFish, ClampFishSpecies(species), k);
      if (!a) return;
      a->x = x + 0.5;
      a->y = y + 0.5;
      setAge(*a, (pop_.nextRandom() + 1.2) * FishAdultAge, 0.9);
      a->thinkCountdown = k + 1;
    }
  }

  // A grown pike that finds too little prey gets a pair of the prey species it sees least of.
  void stockPreyForPike(double yearFraction) {
    if (yearFraction < 0.05 || yearFraction >= 0.25 || store_.animals.empty()) return;
    const size_t n = store_.animals.size();
    const size_t start = size_t(int(pop_.nextRandom() * double(n))) % n;
    const Animal* found = nullptr;
    for (size_t k = 0; k < n && !found; ++k) {
      const Animal& a = store_.animals[(start + k) % n];
      if (a.dead || a.kind != AnimalFish || ClampFishSpecies(a.variant) != FishPike || !a.isAdultPredator()) continue;
      if (census_.preyInReach(a, 12, false) <= 9) found = &a;
    }
    if (!found) return;
    const Animal pike = *found;  // the list grows below
    if (pop_.nextRandom() >= 0.7) return;
    int species = -1, fewest = 0;
    for (int s = 0; s < 4; ++s) {
      Animal probe;
      probe.kind = AnimalFish;
      probe.variant = s;
      probe.age = 360000.0;
      if (!pike.canEat(probe)) continue;
      const int count = census_.fishInReach(pike, s, 12);
      if (species < 0 || count < fewest) {
        species = s;
        fewest = count;
      }
    }
    if (species < 0) return;
    XorShift32 copy = store_.rng;
    for (int attempt = 0; attempt < 32; ++attempt) {
      const uint32_t s = copy.next();
      const int x = int(std::floor(pike.x)) + int(s % 193) - 96;
      const int y = int(std::floor(pike.y)) + int((s >> 12) % 97) - 48;
      if (x < 0 || x >= cells_.gridWidth() || y <= 1 || y >= cells_.gridHeight()) continue;
      if (!water_.isSwimmable(x, y) || !water_.isSwimmable(x, y - 1) || !water_.isSwimmable(x, y - 2)) continue;
      if ((census_.fishInReach(pike, -1, 12) + 2) * 200 < water_.waterCellsAround(x, y) &&
          census_.lakeRoom(pike, species) > 1) {
        immigrateFishPair(species, x, y);
        ++store_.counters[AnimalCounter::PreyPairsToPikes];
      }
      return;
    }
  }

  // Pairs of mice, field hares, rabbits, deer and foxes come onto the meadow when their kind died out.
  void walkerImmigration(double yearFraction) {
    int preyForFoxes = 0;
    for (const Animal& a : store_.animals) {
      if (a.dead) continue;
      if (a.kind == AnimalMouse || (a.kind == AnimalHare && (a.variant == 1 || a.age < 240000.0))) ++preyForFoxes;
    }
    // (kind, species); the mice's species is drawn when they come.
    static constexpr int schedule[5][2] = {
        {AnimalMouse, 0}, {AnimalHare, 0}, {AnimalHare, 1}, {AnimalDeer, 0}, {AnimalFox, 0}};
    const int tiles = ground_.surfaceTileCount();
    for (const auto& entry : schedule) {
      const int kind = entry[0];
      int species = entry[1];
      const WalkerParams& row = WalkerParamsOf(kind, species);
      const AnimalKindParams& params = KindParams(kind);
      if (yearFraction < params.seasonStart || yearFraction >= params.seasonEnd) continue;
      if (tiles < 3 * row.tilesPerAnimal) continue;
      if (ground_.countAnimals(kind, species) > 0) continue;
      const double u = pop_.nextRandom();
      if (kind == AnimalDeer || kind == AnimalFox) {
        if (u >= 0.1 || (kind == AnimalFox && preyForFoxes <= 5)) continue;
      } else if (u >= 0.3) {
        continue;
      }
      if ((kind == AnimalHare || kind == AnimalDeer) && ground_.meadowLoad(nullptr) > 0.7) continue;
      const int pick = std::min(int(pop_.nextRandom() * tiles), tiles - 1);
      const SoilTile& tile = ground_.soilTiles[size_t(ground_.surfaceTiles[size_t(pick)])];
      const int x = tile.tileX * 8 + 4, y = tile.tileY * 8 - 1;
      if (!CanStand(cells_, x, y, row.bodyHeight, 0.3f)) continue;
      if (kind == AnimalMouse) species = std::min(int(pop_.nextRandom() * 3), 2);
      for (int k = 0; k < 2; ++k) {
        Animal* a = arrive(kind, species, k);
        if (!a) break;
        a->x = x + 0.5;
        a->y = y + 0.99;
        setAge(*a, (pop_.nextRandom() + 1.2) * params.adultAgeDays * DayUnits, 0.9);
        a->thinkCountdown = k + 1;
      }
    }
  }

  // In spring a pair of birds flies in from the map edge toward a perch on a tree, while the trees
  // carry more birds.
  void birdArrival() {
    const int trees = hooks_.countBirdTrees();
    if (trees <= 1) return;
    if (3 * ground_.countAnimals(AnimalBird, 0) > int(1.5 * trees) + 1) return;
    std::vector<int> candidates;
    for (size_t i = 0; i < plants_.records().size(); ++i) {
      const Plant& p = plants_.records()[i];
      if (p.isSeed || p.removeMark || p.deadWood || (p.effectiveGenome() >> 20) == 0xf1au) continue;
      if (p.biomass() > 0.3) candidates.push_back(int(i));
    }
    if (candidates.empty()) return;
    const int n = int(candidates.size());
    int tree = -1;
    double px = 0.0, py = 0.0;
    for (int attempt = 0; attempt < 6 && tree < 0; ++attempt) {
      const int pick = candidates[size_t(std::min(int(pop_.nextRandom() * n), n - 1))];
      if (hooks_.findPerch(pick, px, py)) tree = pick;
    }
    if (tree < 0) return;
    const Plant& p = plants_.records()[size_t(tree)];
    const int x0 = p.tileX * 8 < cells_.gridWidth() / 2 ? 1 : cells_.gridWidth() - 2;
    const int y0 = std::max(4, (p.tileY - 6) * 8);
    const int species = std::min(int(pop_.nextRandom() * 4), 3);
    for (int k = 0; k < 2; ++k) {
      Animal* a = arrive(AnimalBird, species, k);
      if (!a) return;
      a->x = x0 + k * (x0 < 2 ? -1.5 : 1.5);
      a->y = entryRow(a->x, y0 + k);
      setAge(*a, (2.0 + 2.0 * pop_.nextRandom()) * 180000.0, 0.7);
      a->state = AnimalFly;
      a->goalX = px;
      a->goalY = py;
      a->thinkCountdown = 25;
      a->nextState = AnimalForage;
    }
  }

  FishCensus<World>& census() { return census_; }

 private:
  int randomSpecies() { return std::min(int(pop_.nextRandom() * 4), 3); }

  // The first open cell at or above the row in the column of x (taken into the grid): a pair entering
  // at an edge of rock starts above it instead of inside it, where it would be crushed. A column solid
  // up to the top keeps the row.
  int entryRow(double x, int row) const {
    const int column = std::clamp(int(std::floor(x)), 0, cells_.gridWidth() - 1);
    const int open = OpenRowAbove(cells_, column, std::min(row, cells_.gridHeight() - 1), 0);
    return open < 0 ? row : open;
  }

  // A fresh record of the pair's k-th animal (male, then female) at the end of the list, or none at
  // the population limit.
  Animal* arrive(int kind, int species, int k) {
    if (store_.animals.size() >= AnimalPopulation::MaxAnimals) {
      ++store_.counters[AnimalCounter::LimitHit];
      return nullptr;
    }
    Animal a;
    a.kind = kind;
    a.variant = species;
    a.female = k == 1 ? 1 : 0;
    a.id = pop_.nextId();
    store_.animals.push_back(std::move(a));
    ++store_.counters[AnimalCounter::Immigrated];
    return &store_.animals.back();
  }

  // The arrival's age and food; its water, the need at that age, comes out of the reservoir.
  void setAge(Animal& a, double age, double food) {
    a.age = age;
    a.food = food;
    a.water = a.waterNeed();
    cells_.toReservoir(-a.water);
  }

  FishWater<World> water_;
  FishCensus<World> census_;
  World& cells_;
  AnimalPopulation& pop_;
  AnimalFields& store_;
  const PlantPopulation& plants_;
  ArrivalChunks chunks_;
  const WalkerGround ground_;  // references only
  Hooks& hooks_;
};

}  // namespace tn
