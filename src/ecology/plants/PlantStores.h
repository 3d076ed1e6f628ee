// The plant passes' way to PlantPopulation's private stores; only the files of this folder include it.
#pragma once

#include "ecology/plants/PlantPopulation.h"

struct PlantStores {
  static PlantFields& of(PlantPopulation& population) { return population; }
  static const PlantFields& of(const PlantPopulation& population) { return population; }
};
