// Placing animals of a chosen kind and species at a cell, and taking every animal near a cell out of
// the world, written against the cell-access contract.
#pragma once

#include <algorithm>
#include <cmath>

#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "animals/AnimalStores.h"
#include "world/core/CellAccess.h"
#include "world/core/TimeUnits.h"

namespace tn {

// Sex codes of a placement: -1 one male, -2 one female, 2 a pair; any other value one animal of
// random sex. A variant code of 0 or below picks a random species, v >= 1 species v - 1 (at most the
// kind's last). Returns the number placed; the placed water comes out of the reservoir. The caller
// builds the scene.
template <CellAccess World>
int PlaceAnimals(World& cells, AnimalPopulation& pop, int kind, int variantCode, int x, int y, int sexCode) {
  if (kind < 0 || kind >= AnimalKindCount || KindParams(kind).placeable == 0) return 0;
  AnimalFields& store = AnimalStores::of(pop);
  if (!cells.isOpen(x, y)) return 0;
  const int count = AnimalSpeciesCount[kind];
  const int species = variantCode <= 0 ? std::min(int(pop.nextRandom() * count), count - 1)
                                       : std::min(variantCode - 1, count - 1);
  const int animals = sexCode == 2 ? 2 : 1;
  int placed = 0;
  for (int k = 0; k < animals; ++k) {
    if (store.animals.size() >= AnimalPopulation::MaxAnimals) {
      ++store.counters[AnimalCounter::LimitHit];
      break;
    }
    Animal a;
    a.kind = kind;
    a.variant = species;
    if (sexCode == -1) a.female = 0;
    else if (sexCode == -2) a.female = 1;
    else if (sexCode == 2) a.female = k == 1 ? 1 : 0;
    else a.female = pop.nextRandom() < 0.5 ? 1 : 0;
    a.id = pop.nextId();
    // A pair stands two cells apart on either side, unless that cell is no place to stand.
    const int shifted = animals == 2 ? x + (k == 0 ? -2 : 2) : x;
    a.x = (cells.isOpen(shifted, y) ? shifted : x) + 0.5;
    a.y = y + (kind == AnimalFish ? 0.5 : 0.99);
    const double u = pop.nextRandom();
    const double adultAge = KindParams(kind).adultAgeDays * DayUnits;
    if (kind == AnimalBird) a.age = (2.0 + 2.0 * u) * adultAge;
    else if (kind == AnimalFish) a.age = (1.2 + u) * 240000.0;
    else a.age = (1.2 + u) * adultAge;
    a.water = a.waterNeed();
    cells.toReservoir(-a.water);
    a.food = 0.9;
    a.thinkCountdown = k + 1;
    a.facingLeft = k == 0 ? 1 : 0;
    store.animals.push_back(std::move(a));
    ++store.counters[AnimalCounter::Placed];
    ++placed;
  }
  return placed;
}

// Takes every animal within radius cells (in both axes) of the cell out of the world; their water and
// carried seeds go back to the reservoir; no death is counted. Returns how many were taken.
template <CellAccess World>
int RemoveAnimals(World& cells, AnimalPopulation& pop, int x, int y, int radius) {
  AnimalFields& store = AnimalStores::of(pop);
  int removed = 0;
  for (Animal& a : store.animals) {
    if (std::fabs(a.x - x) > radius || std::fabs(a.y - y) > radius) continue;
    cells.toReservoir(a.water + a.seedAmount);
    a.dead = 1;
    a.water = a.seedAmount = 0.0;
    ++removed;
  }
  std::erase_if(store.animals, [](const Animal& a) { return a.dead != 0; });
  return removed;
}

}  // namespace tn
