// The walkers' constant table (mice, field hares, rabbits, deer, foxes): body, steps, speeds, ranges,
// grazing, drinking, dens, browsing, alertness, meadow share, breeding and the water of their young.
#pragma once

#include <cstdint>

#include "animals/Animal.h"

struct WalkerParams {
  int32_t bodyHeight;  // cells
  int32_t climb;       // cells a step may climb
  int32_t drop;        // cells a step may drop
  double walkSpeed;    // cells per tick on a path
  double runSpeed;     // fleeing or chasing
  int32_t range;       // search range in tiles
  double grazeImpact;  // grazing-level loss per unit of food eaten
  double drinkRate;    // share of the water need drunk per simulated minute
  uint8_t den;         // lives in a burrow or den
  double browseChance;
  double browseMaxBiomass;
  int32_t alertRange;  // tiles; 0: a fox within 24 cells
  int32_t tilesPerAnimal;
  int32_t breedingPeriods;  // per year
  double youngWater;        // body water a newborn receives at most
};

inline constexpr int WalkerRowCount = 5;
// Rows: mouse, field hare, rabbit, deer, fox.
extern const WalkerParams WalkerParamsTable[WalkerRowCount];

constexpr bool IsWalker(int kind) { return kind >= AnimalMouse && kind <= AnimalFox; }

// The row of a walker: every mouse 0, a rabbit (hare variant 1) 2, any other hare 1, deer 3, fox 4.
constexpr int WalkerRow(int kind, int variant) {
  switch (kind) {
    case AnimalHare: return variant == 1 ? 2 : 1;
    case AnimalDeer: return 3;
    case AnimalFox: return 4;
    default: return 0;
  }
}

inline const WalkerParams& WalkerParamsOf(int kind, int variant) { return WalkerParamsTable[WalkerRow(kind, variant)]; }
inline const WalkerParams& WalkerParamsOf(const Animal& a) { return WalkerParamsOf(a.kind, a.variant); }

// Surface soil tiles per grazer of the meadow (field hare, rabbit, deer), 0 for the others.
constexpr int MeadowTilesPerGrazer(int kind, int variant) {
  if (kind == AnimalHare) return variant == 1 ? 10 : 14;
  return kind == AnimalDeer ? 60 : 0;
}

