// The nine plant species and their traits.
#pragma once

#include <cstdint>

enum PlantGroup : int32_t { PlantBroadleaf = 0, PlantConifer = 1, PlantBush = 2, PlantFlowers = 3 };

struct PlantSpecies {
  const char* key;
  const char* germanName;
  int32_t group;
  double lifespanDays;
  double droughtDays;  // days without water until death
  double floodDays;    // days under water until drowned
  double growthRate;
  double uptake;
  double shadeRefusal;  // chance that a shaded seed does not sprout
  uint8_t heavySeed;    // falls straight down
  double seedFallSpeed;  // cells a tick
  double seedWindDrift;
  uint8_t woody;  // a dying grown plant leaves dead wood
};

inline constexpr int PlantSpeciesCount = 9;
extern const PlantSpecies PlantSpeciesTable[PlantSpeciesCount];

// Species of a genome: flowers for the 0xf1a prefix, else drawn by hashes of the genome.
int PlantSpeciesOfGenome(uint32_t genome);
