// The young of a brood: what every newborn starts with, and the generator draws that make it.
#pragma once

#include <cstdint>

#include "animals/Animal.h"
#include "animals/AnimalPopulation.h"

// A newborn of that kind and variant with the water its parent gave; the caller sets where it lies.
// The three draws of the animals' generator (sex, id, first think within 25 ticks) keep this order:
// a saved run replays its broods only while they do.
inline Animal MakeNewborn(AnimalPopulation& pop, int32_t kind, int32_t variant, double water, int32_t year) {
  Animal young;
  young.kind = kind;
  young.variant = variant;
  young.female = pop.nextRandom() < 0.5 ? 1 : 0;
  young.id = pop.nextId();
  young.water = water;
  young.age = 0.0;
  young.food = 0.8;
  young.thinkCountdown = int(pop.nextRandom() * 25);
  young.breedPeriod = year;
  return young;
}
