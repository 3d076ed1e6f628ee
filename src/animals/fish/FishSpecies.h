// The fish species table and the two predator tests that the fish and their census share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "animals/AnimalKinds.h"

enum FishSpecies : int32_t { FishRoach = 0, FishPerch = 1, FishCarp = 2, FishStickleback = 3, FishPike = 4 };

struct FishSpeciesParams {
  double size;            // an adult needs 0.3 x size of water; scales grazing and a hatchling's water
  double spawnFrom;       // spawning window, year fractions
  double spawnTo;
  double swimSpeed;       // cells per tick at full speed
  double depth;           // preferred depth, 0 surface .. 1 bottom
  int32_t schools;        // swims to its kind and shelters in schools
  double preyRatio;       // above 0: a hunter
  double grazingShare;    // the part of grazed food an adult gains
  int32_t waterCellsPerOwnFish;  // non-zero: the hunter's spawning brake and hatching room
};

extern const FishSpeciesParams FishSpeciesTable[FishSpeciesCount];
extern const char* const FishSpeciesGermanName[FishSpeciesCount];
extern const char* const FishSpeciesEnglishWord[FishSpeciesCount];

inline int ClampFishSpecies(int species) { return std::clamp(species, 0, FishSpeciesCount - 1); }
inline const FishSpeciesParams& FishParams(int species) { return FishSpeciesTable[ClampFishSpecies(species)]; }

// A fish is grown from two days on.
inline constexpr double FishAdultAge = 240000.0;
