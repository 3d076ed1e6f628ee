// The animals' statistics counters: one index space with every slot named once, and the names' table.
#pragma once

#include <cstddef>
#include <cstdint>

// The counters since the start (AnimalPopulation::counter). A death cause is the counter that counts it.
// The single counters come first, in slot order; then the blocks, one slot per kind or fish species
// (and death column).
enum class AnimalCounter : int32_t {
  None = -1,  // no counter: the death cause of a live animal
  Born,
  Immigrated,
  Emigrated,
  Placed,
  DiedOfAge,
  DiedOfThirst,
  DiedOfHunger,
  DiedOfCold,
  Crushed,
  BerriesEaten,
  SeedsEaten,  // by birds and mice
  SeedsDropped,
  LandedInTheAir,
  RoamedFar,
  FollowedTheFlock,
  LeftAnEmptyCrown,
  NewPerches,
  SpawnLaid,
  SpawnLost,
  Stranded,
  Drowned,
  BurrowsDug,
  FledFromWater,
  Scared,
  BrowseBites,
  SeedlingsBrowsed,
  FoxPounces,
  CaughtByFox,
  Eaten,
  FishStrikes,
  FishCaught,
  FishFled,
  BroodsIntoFullLand,  // fish spawn and land broods alike
  TreksToWater,
  OxygenLack,
  DrankAtTheBank,
  DrankInAPuddle,
  DrankSnow,
  FishToMate,
  FishHid,
  PreyPairsToPikes,
  LimitHit,
  KindDeaths,                              // + kind x 6 + death column
  FishSpeciesDeaths = KindDeaths + 6 * 6,  // + species x 6 + death column
  FishSpawned = FishSpeciesDeaths + 5 * 6,  // + species
  FishHatched = FishSpawned + 5,            // + species
  FishNoRoom = FishHatched + 5,             // + species: broods without room
  FishBrakeRefused = FishNoRoom + 5,        // + species: decisions not to spawn for the brake
};

// The single counters, the slots before the blocks.
inline constexpr int AnimalSingleCounterCount = int(AnimalCounter::KindDeaths);
// All slots.
inline constexpr int AnimalCounterCount = int(AnimalCounter::FishBrakeRefused) + 5;

// The slot `offset` of a block.
constexpr AnimalCounter operator+(AnimalCounter block, int offset) { return AnimalCounter(int(block) + offset); }

// The death columns per kind and per fish species.
inline constexpr int DeathColumnAge = 0;
inline constexpr int DeathColumnThirst = 1;
inline constexpr int DeathColumnHunger = 2;
inline constexpr int DeathColumnDrowned = 3;
inline constexpr int DeathColumnEaten = 4;
inline constexpr int DeathColumnOther = 5;
inline constexpr int DeathColumnCount = 6;

// The death column of a cause.
constexpr int DeathColumnOf(AnimalCounter cause) {
  switch (cause) {
    case AnimalCounter::DiedOfAge: return DeathColumnAge;
    case AnimalCounter::DiedOfThirst: return DeathColumnThirst;
    case AnimalCounter::DiedOfHunger: return DeathColumnHunger;
    case AnimalCounter::Drowned: return DeathColumnDrowned;
    case AnimalCounter::Eaten: return DeathColumnEaten;
    default: return DeathColumnOther;
  }
}

// The deaths of a kind, or of a fish species, in a death column.
constexpr AnimalCounter KindDeathCounter(int kind, int column) {
  return AnimalCounter::KindDeaths + (kind * DeathColumnCount + column);
}
constexpr AnimalCounter FishSpeciesDeathCounter(int species, int column) {
  return AnimalCounter::FishSpeciesDeaths + (species * DeathColumnCount + column);
}

// The counters' values, indexed by counter.
struct AnimalCounterValues {
  int32_t values[AnimalCounterCount] = {};
  int32_t& operator[](AnimalCounter c) { return values[size_t(c)]; }
  int32_t operator[](AnimalCounter c) const { return values[size_t(c)]; }
};

// Every slot's name: the single counters one each, a block once for its slots. Failing runs and the
// tools print counters by these names.
struct AnimalCounterName {
  AnimalCounter counter;
  const char* name;
  int slots = 1;
};

inline constexpr AnimalCounterName AnimalCounterNames[] = {
    {AnimalCounter::Born, "Born"},
    {AnimalCounter::Immigrated, "Immigrated"},
    {AnimalCounter::Emigrated, "Emigrated"},
    {AnimalCounter::Placed, "Placed"},
    {AnimalCounter::DiedOfAge, "DiedOfAge"},
    {AnimalCounter::DiedOfThirst, "DiedOfThirst"},
    {AnimalCounter::DiedOfHunger, "DiedOfHunger"},
    {AnimalCounter::DiedOfCold, "DiedOfCold"},
    {AnimalCounter::Crushed, "Crushed"},
    {AnimalCounter::BerriesEaten, "BerriesEaten"},
    {AnimalCounter::SeedsEaten, "SeedsEaten"},
    {AnimalCounter::SeedsDropped, "SeedsDropped"},
    {AnimalCounter::LandedInTheAir, "LandedInTheAir"},
    {AnimalCounter::RoamedFar, "RoamedFar"},
    {AnimalCounter::FollowedTheFlock, "FollowedTheFlock"},
    {AnimalCounter::LeftAnEmptyCrown, "LeftAnEmptyCrown"},
    {AnimalCounter::NewPerches, "NewPerches"},
    {AnimalCounter::SpawnLaid, "SpawnLaid"},
    {AnimalCounter::SpawnLost, "SpawnLost"},
    {AnimalCounter::Stranded, "Stranded"},
    {AnimalCounter::Drowned, "Drowned"},
    {AnimalCounter::BurrowsDug, "BurrowsDug"},
    {AnimalCounter::FledFromWater, "FledFromWater"},
    {AnimalCounter::Scared, "Scared"},
    {AnimalCounter::BrowseBites, "BrowseBites"},
    {AnimalCounter::SeedlingsBrowsed, "SeedlingsBrowsed"},
    {AnimalCounter::FoxPounces, "FoxPounces"},
    {AnimalCounter::CaughtByFox, "CaughtByFox"},
    {AnimalCounter::Eaten, "Eaten"},
    {AnimalCounter::FishStrikes, "FishStrikes"},
    {AnimalCounter::FishCaught, "FishCaught"},
    {AnimalCounter::FishFled, "FishFled"},
    {AnimalCounter::BroodsIntoFullLand, "BroodsIntoFullLand"},
    {AnimalCounter::TreksToWater, "TreksToWater"},
    {AnimalCounter::OxygenLack, "OxygenLack"},
    {AnimalCounter::DrankAtTheBank, "DrankAtTheBank"},
    {AnimalCounter::DrankInAPuddle, "DrankInAPuddle"},
    {AnimalCounter::DrankSnow, "DrankSnow"},
    {AnimalCounter::FishToMate, "FishToMate"},
    {AnimalCounter::FishHid, "FishHid"},
    {AnimalCounter::PreyPairsToPikes, "PreyPairsToPikes"},
    {AnimalCounter::LimitHit, "LimitHit"},
    {AnimalCounter::KindDeaths, "KindDeaths", 6 * DeathColumnCount},
    {AnimalCounter::FishSpeciesDeaths, "FishSpeciesDeaths", 5 * DeathColumnCount},
    {AnimalCounter::FishSpawned, "FishSpawned", 5},
    {AnimalCounter::FishHatched, "FishHatched", 5},
    {AnimalCounter::FishNoRoom, "FishNoRoom", 5},
    {AnimalCounter::FishBrakeRefused, "FishBrakeRefused", 5},
};

// Whether the table names the slots in order, each once, and all of them: no two names share a slot.
constexpr bool AnimalCounterNamesCoverEachSlotOnce() {
  int next = 0;
  for (const AnimalCounterName& entry : AnimalCounterNames) {
    if (int(entry.counter) != next || entry.slots < 1) return false;
    next += entry.slots;
  }
  return next == AnimalCounterCount;
}
static_assert(AnimalCounterNamesCoverEachSlotOnce(), "every animal counter slot is named once, in slot order");

// The name of a counter's slot: a single counter's name, or its block's; "" beyond the slots.
constexpr const char* AnimalCounterNameOf(AnimalCounter c) {
  for (const AnimalCounterName& entry : AnimalCounterNames) {
    if (int(c) >= int(entry.counter) && int(c) < int(entry.counter) + entry.slots) return entry.name;
  }
  return "";
}
