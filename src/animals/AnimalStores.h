// The animal passes' way to AnimalPopulation's private stores; only the files of src/animals include it.
#pragma once

#include "animals/AnimalPopulation.h"

struct AnimalStores {
  static AnimalFields& of(AnimalPopulation& population) { return population; }
  static const AnimalFields& of(const AnimalPopulation& population) { return population; }
};
