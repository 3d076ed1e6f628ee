// The soil passes' way to SoilState's private stores; only the files of this folder include it.
#pragma once

#include "ecology/soil/SoilState.h"

struct SoilStores {
  static SoilFields& of(SoilState& soil) { return soil; }
  static const SoilFields& of(const SoilState& soil) { return soil; }
};
