// The animal kind and state tables, the species' names, the water need by age and the individual lifespan.
#include "animals/AnimalKinds.h"

#include <algorithm>

#include "animals/fish/FishSpecies.h"
#include "world/core/PositionHash.h"
#include "world/core/TimeUnits.h"

// Holds the constants of the animal kinds and derives names, grown age, water need and lifespan
// from them. KindParams is the bounds-checked way into the table, and the functions below read
// their rows through it. Rows are found by kind number and filled by position, so they must keep
// the order of AnimalKind and of the fields of AnimalKindParams.
const AnimalKindParams AnimalKindTable[AnimalKindCount] = {
    {"Vogel", 1, 0.2, 40, 1.5, 0.5, 1.5, 1, 1.2, 0.04, 0.22, 2, 2, 4, 1.5},
    {"Fisch", 1, 0.3, 30, 2, 0.05, 1, 3, 3, 0.05, 0.25, 1, 3, 6, 0},
    {"Maus", 1, 0.1, 15, 1, 0.5, 1, 1, 1, 0.05, 0.6, 1, 3, 6, 0},
    {"Hase", 1, 1, 40, 2, 1, 2, 2, 2, 0.02, 0.55, 1, 2, 4, 0},
    {"Reh", 1, 6, 90, 6, 1.5, 2, 4, 3, 0.08, 0.18, 1, 1, 2, 0},
    {"Fuchs", 1, 2, 60, 4, 1.5, 2, 4, 2.5, 0.04, 0.2, 1.5, 3, 5, 0},
};

const double FishSizeFactor[FishSpeciesCount] = {1.0, 1.2, 2.5, 0.35, 3.0};

const char* const AnimalStateReportWord[AnimalStateCount] = {
    "rest", "fly", "forage", "drink", "sleep", "brood", "peck", "leave", "swim", "stranded", "walk", "pounce",
};

// Indexed by the same state number as the report words, so a new state needs an entry at the same
// place in both.
const char* const AnimalStateGermanWord[AnimalStateCount] = {
    "rastet", "fliegt", "sucht Futter", "trinkt", "schläft", "brütet", "pickt", "zieht fort", "schwimmt",
    "liegt auf dem Trockenen", "läuft", "springt",
};

const AnimalKindParams& KindParams(int kind) { return AnimalKindTable[std::clamp(kind, 0, AnimalKindCount - 1)]; }

// The clamp limits must stay one below each array's length. An unknown kind takes the default
// branch, where KindParams clamps it: 7 gives "Fuchs", -1 gives "Vogel".
const char* AnimalSpeciesName(int kind, int variant) {
  static const char* const birds[] = {"Amsel", "Blaumeise", "Rotkehlchen", "Spatz"};
  static const char* const mice[] = {"Waldmaus", "Feldmaus", "Rötelmaus"};
  static const char* const hares[] = {"Feldhase", "Wildkaninchen"};
  switch (kind) {
    case AnimalBird: return birds[std::clamp(variant, 0, 3)];
    case AnimalFish: return FishSpeciesGermanName[ClampFishSpecies(variant)];
    case AnimalMouse: return mice[std::clamp(variant, 0, 2)];
    case AnimalHare: return hares[std::clamp(variant, 0, 1)];
    default: return KindParams(kind).name;
  }
}

// The fish value is fixed here and again in Animal::waterNeed; the two must change together.
double AdultAge(int kind) { return kind == AnimalFish ? 240000.0 : KindParams(kind).adultAgeDays * DayUnits; }

double Animal::waterNeed(int kind, int variant, double age) {
  double full = 0.2;
  double grownAge = 180000.0;
  double startShare = 0.25;
  if (kind == AnimalFish) {
    full = 0.3 * FishSizeFactor[std::clamp(variant, 0, FishSpeciesCount - 1)];
    grownAge = 240000.0;
    startShare = 0.1;
  } else if (kind >= 0) {
    const AnimalKindParams& row = KindParams(kind);
    full = row.waterNeed;
    grownAge = row.adultAgeDays * DayUnits;
  }
  if (age >= grownAge) return full;
  // A newborn pike needs 0.9 * 0.1 = 0.09; at age 120000, half grown, it needs 0.9 * (0.9 * 0.5 +
  // 0.1) = 0.495.
  return full * ((1.0 - startShare) * age / grownAge + startShare);
}

double Animal::lifespan(int kind, uint32_t id) {
  // Hashing the id gives an animal the same lifespan at every call, so none has to be stored. For
  // a bird, u = 0 means 28 days and u = 0.5 means 40.
  const double u = hashFraction(hashSalted(id, 0u - 736298552u));
  return KindParams(kind).lifespanDays * DayUnits * (0.7 + 0.6 * u);
}
