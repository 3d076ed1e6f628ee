// The fungus passes' way to FungusPopulation's private stores; only the files of this folder include it.
#pragma once

#include "ecology/fungi/FungusPopulation.h"

struct FungusStores {
  static FungusFields& of(FungusPopulation& population) { return population; }
  static const FungusFields& of(const FungusPopulation& population) { return population; }
};
