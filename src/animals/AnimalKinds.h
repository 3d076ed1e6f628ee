// The constant tables of the animal kinds and states, and the water need and lifespan derived from them.
#pragma once

#include <cstdint>

#include "animals/Animal.h"

struct AnimalKindParams {
  const char* name;  // German
  int32_t placeable;
  double waterNeed;  // body water of an adult (fish use their species' size instead)
  double lifespanDays;
  double adultAgeDays;
  double thirstDays;
  double waterUseDays;
  double hungerDays;
  double stomachDays;
  double seasonStart;
  double seasonEnd;
  double breedingDays;
  int32_t broodMin;
  int32_t broodMax;
  double birdsPerTree;
};

// One row per AnimalKind, in kind order.
extern const AnimalKindParams AnimalKindTable[AnimalKindCount];

// Size factor of each fish species (roach, perch, carp, stickleback, pike); a fish needs 0.3 x size.
inline constexpr int FishSpeciesCount = 5;
extern const double FishSizeFactor[FishSpeciesCount];

// Words for the AnimalState values 0..11: the report's and the cell info's.
inline constexpr int AnimalStateCount = 12;
extern const char* const AnimalStateReportWord[AnimalStateCount];
extern const char* const AnimalStateGermanWord[AnimalStateCount];

// The row of a kind, the kind clamped to 0..5.
const AnimalKindParams& KindParams(int kind);

// Species per kind (bird 4, fish 5, mouse 3, hare 2, deer 1, fox 1).
inline constexpr int AnimalSpeciesCount[AnimalKindCount] = {4, 5, 3, 2, 1, 1};

// The German name of a kind's species, the variant clamped to the kind's species (deer and foxes: the
// kind's name).
const char* AnimalSpeciesName(int kind, int variant);

// Mice, rabbits and foxes live in a den (a burrow) that is drawn into the ground; the others do not.
constexpr bool LivesInDen(int kind, int variant) {
  return kind == AnimalMouse || kind == AnimalFox || (kind == AnimalHare && variant == 1);
}

// Age at which an animal of that kind is grown, in time units (fish 240000).
double AdultAge(int kind);
