// The fish species table, the species names and the predator tests of Animal.
#include "animals/fish/FishSpecies.h"

const FishSpeciesParams FishSpeciesTable[FishSpeciesCount] = {
    {1.0, 0.10, 0.20, 0.14, 0.50, 1, 0.0, 1.0, 0},
    {1.2, 0.08, 0.18, 0.16, 0.55, 0, 0.35, 1.0, 0},
    {2.5, 0.16, 0.28, 0.10, 0.90, 0, 0.0, 1.0, 0},
    {0.35, 0.10, 0.24, 0.12, 0.20, 0, 0.0, 1.0, 0},
    {3.0, 0.06, 0.24, 0.12, 0.35, 0, 0.5, 0.0, 2400},
};

const char* const FishSpeciesGermanName[FishSpeciesCount] = {"Rotauge", "Barsch", "Karpfen", "Stichling", "Hecht"};
const char* const FishSpeciesEnglishWord[FishSpeciesCount] = {"roach", "perch", "carp", "stickleback", "pike"};

bool Animal::isAdultPredator() const {
  return kind == AnimalFish && FishParams(variant).preyRatio > 0.0 && age >= FishAdultAge;
}

bool Animal::canEat(const Animal& other) const {
  if (&other == this || other.dead || other.kind != AnimalFish) return false;
  // Young fish of its own species are prey, grown ones are not.
  if (ClampFishSpecies(other.variant) == ClampFishSpecies(variant) && other.age >= FishAdultAge) return false;
  return other.waterNeed() <= waterNeed() * FishParams(variant).preyRatio;
}
