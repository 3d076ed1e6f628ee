// The shared rules of the animal tick, written against the cell-access contract: regrowth of the
// grazing maps and the crown insects, ageing, water and food use, deaths and carcasses, births in a
// nest, removal of the dead. The kinds' own behaviours plug in through the hooks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animals/AnimalCells.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalNewborn.h"
#include "animals/AnimalPopulation.h"
#include "animals/AnimalStores.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/plants/PlantSpecies.h"
#include "ecology/soil/SoilState.h"
#include "world/core/Seasons.h"
#include "world/core/CellAccess.h"

// Values of one animal tick, computed once at its start.
struct AnimalTickValues {
  double dt = 0.0;
  double dayTime = 0.0;  // 0 midnight, 0.5 noon
  double daylight = 0.0;
  double yearFraction = 0.0;
  double vegetation = 0.0;  // unclamped
  double frost = 1.0;       // food use factor, 1.3 below 0 degrees
  int32_t year = 1;
  int moveSteps = 1;  // moves of a flying bird, a walking, swimming or hunting animal this tick (AnimalMoveSteps)
};

// The most moves an animal makes in one tick, so time-lapse x1000 stays affordable.
inline constexpr int MaxAnimalMoveSteps = 100;

// Animals move by cells per tick while their bodies run on the clock; under time-lapse they move about
// once per time unit, so a flight or a trek costs the same food per simulated day at every speed and a
// hunt takes the same simulated time as its prey's escape.
inline int AnimalMoveSteps(double dt) {
  if (!(dt >= 1.0)) return 1;
  return dt >= MaxAnimalMoveSteps ? MaxAnimalMoveSteps : int(std::lround(dt));
}

AnimalTickValues MakeAnimalTickValues(double totalTime, double yearClock, double dt, double airTemperature,
                                      int32_t year);

// Where an animal's water goes besides the reservoir and the air, and what it drinks of the ground: the
// soil moisture of map tile (tx, ty), through the soil's own operations.
struct AnimalGround {
  SoilState& soil;

  int tilesPerRow() const { return soil.tilesPerRow(); }
  bool hasSoil(int tx, int ty) const { return soil.soilTileAt(tx, ty) >= 0; }
  // The moisture of a tile that holds soil.
  double moistureAt(int tx, int ty) const { return soil.moistureOf(soil.soilTileAt(tx, ty)); }
  // Water into a tile that holds soil; returns what its moisture really gained.
  double soakIn(int tx, int ty, double water) { return soil.soakIn(soil.soilTileAt(tx, ty), water); }
  // Up to amount drunk from a tile that holds soil, which keeps `keep`; returns what its moisture lost.
  double drinkFrom(int tx, int ty, double amount, double keep) {
    return soil.takeWaterAbove(soil.soilTileAt(tx, ty), amount, keep);
  }
};

// Adds x to a double store and returns what the store really gained, so the caller books the rest.
inline double AddToStore(double& store, double x) {
  const double old = store;
  store = old + x;
  return store - old;
}

// Levels 0..1 of grazed places grow back by step; an entry that reaches 1 is erased.
void RegrowGrazing(GrazingMap& grazing, double step);
// The three maps by season (v the vegetation activity) for a tick of dt.
void RegrowAllGrazing(AnimalPopulation& animals, double v, double dt);
// Growth factor of the insects in a crown: conifers by the vegetation activity, the others by leaf
// and sap of the year fraction d.
double CrownInsectFactor(bool conifer, double v, double yearFraction);
// Lets the insects of every standing plant regrow for a tick.
void RegrowCrownInsects(PlantPopulation& plants, const AnimalTickValues& values);

// What a bird's state work leaves to the tick: the countdown to the next decision, a decision now, or
// nothing (the bird is gone).
enum class BirdWorkNext { CountDown, DecideNow, Done };

namespace tn {

// Hooks: droppings(animal, dt), carcass(animal, cause) of the dirt; addVapour(tile column, water) of the
// air, which turns a full vapour store into cloud; behave(life, animal, values) runs a kind's own
// behaviour and returns true when it took over the rest of the animal's tick; think(animal) is a bird's
// decision; birdWork(life, bird, values), when a hook has it, does the work of a bird's state. A hook
// ends a life through the running life's killAnimal (AnimalBehaviours.h has the kinds' hooks).
template <CellAccess World, class Hooks>
class AnimalLife {
 public:
  AnimalLife(World& cells, AnimalPopulation& population, AnimalGround ground, PlantPopulation& plants, Hooks& hooks)
      : cells_(cells), pop_(population), store_(AnimalStores::of(population)), ground_(ground), plants_(plants),
        hooks_(hooks) {}

  // Steps 4 to 12 of the tick: every live animal in list order, then the dead are removed and the
  // newborns appended.
  void tickAnimals(const AnimalTickValues& values) {
    store_.newborns.clear();
    for (size_t i = 0; i < store_.animals.size(); ++i) {
      if (store_.animals[i].dead) continue;
      tickOne(i, values);
    }
    store_.changedTiles.clear();
    removeDead();
    store_.animals.insert(store_.animals.end(), store_.newborns.begin(), store_.newborns.end());
    store_.newborns.clear();
  }

  void removeDead() {
    std::erase_if(store_.animals, [](const Animal& a) { return a.dead != 0; });
  }

  // Water use (breathed out into the vapour of the animal's tile column, the column of a bird just off
  // the map's left edge rounding to 0) and the thirst clock.
  void useWater(Animal& a, const AnimalTickValues& values) {
    const AnimalKindParams& kind = KindParams(a.kind);
    const double need = a.waterNeed();
    double use = need / (kind.waterUseDays * DayUnits) * values.dt;
    if (a.state == AnimalSleep) use *= 0.6;
    use = std::min(use, a.water);
    if (use > 0.0) {
      a.water -= use;
      hooks_.addVapour(int(std::floor(a.x)) / 8, use);
    }
    if (a.water <= 0.02 * need) a.thirstTime += values.dt;
    else a.thirstTime = 0.0;
  }

  // The stomach empties; an empty stomach runs the hunger clock.
  void useFood(Animal& a, const AnimalTickValues& values) {
    double food = values.dt / (KindParams(a.kind).stomachDays * DayUnits) * values.frost;
    if (a.state == AnimalSleep) food *= 0.6;
    if (a.state == AnimalBrood) food *= 0.8;
    const double left = a.food - food;
    if (left > 0.0) {
      a.food = left;
      a.hungerTime = 0.0;
    } else {
      a.food = 0.0;
      a.hungerTime += values.dt;
    }
  }

  // Death by age, thirst or hunger, the first that applies; true when the animal died.
  bool diesOfAge(Animal& a) {
    const AnimalKindParams& kind = KindParams(a.kind);
    AnimalCounter cause = AnimalCounter::None;
    if (a.age >= a.lifespan()) cause = AnimalCounter::DiedOfAge;
    else if (a.thirstTime >= kind.thirstDays * DayUnits) cause = AnimalCounter::DiedOfThirst;
    else if (a.hungerTime >= kind.hungerDays * DayUnits) cause = AnimalCounter::DiedOfHunger;
    if (cause == AnimalCounter::None) return false;
    killAnimal(a, cause);
    return true;
  }

  void killAnimal(Animal& a, AnimalCounter cause) {
    hooks_.carcass(a, cause);
    if (cause == AnimalCounter::Emigrated) {
      cells_.toReservoir(a.water + a.seedAmount);
      a.dead = 1;
      a.deathCause = cause;
      a.water = a.seedAmount = 0.0;
      ++store_.counters[AnimalCounter::Emigrated];
      return;
    }
    // The body water soaks into the soil under the animal, else into the soil of its own tile.
    const int tx = int(std::floor(a.x)) / 8, ty = int(std::floor(a.y)) / 8;
    if (ground_.hasSoil(tx, ty + 1)) giveToSoil(tx, ty + 1, a.water);
    else if (ground_.hasSoil(tx, ty)) giveToSoil(tx, ty, a.water);
    else cells_.toReservoir(a.water);
    a.water = 0.0;
    dropCarriedSeed(a);
    a.deathCause = cause;
    a.dead = 1;
    a.seedAmount = 0.0;
    const bool single = int(cause) >= 0 && int(cause) < AnimalSingleCounterCount;
    if (single) ++store_.counters[cause];
    const int column = int(cause) < AnimalSingleCounterCount ? DeathColumnOf(cause) : DeathColumnOther;
    if (a.kind >= 0 && a.kind < AnimalKindCount) ++store_.counters[KindDeathCounter(a.kind, column)];
    if (a.kind == AnimalFish) {
      ++store_.counters[FishSpeciesDeathCounter(std::clamp(a.variant, 0, FishSpeciesCount - 1), column)];
    }
  }

  void dropCarriedSeed(Animal& a) {
    if (a.seedAmount <= 0.0) return;
    const bool inside = a.x >= 0.0 && a.x < double(cells_.gridWidth());
    Seed seed;
    seed.x = a.x;
    seed.y = a.y - 0.5;
    seed.water = a.seedAmount;
    seed.genome = a.seedGenome;
    if (!inside || !plants_.dropCarriedSeed(seed)) cells_.toReservoir(a.seedAmount);
    else ++store_.counters[AnimalCounter::SeedsDropped];
    a.seedAmount = 0.0;
    a.seedGenome = 0;
  }

  // A bird whose cell turned solid is lifted to the first open cell at most 32 rows above, else it is
  // crushed; true when it was killed.
  bool liftOrCrush(Animal& a) {
    const int x = int(std::floor(a.x)), y = int(std::floor(a.y));
    if (x < 0 || y < 0 || x >= cells_.gridWidth() || y >= cells_.gridHeight() || cells_.isOpen(x, y)) return false;
    const int r = OpenRowAbove(cells_, x, y - 1, y - 32);
    if (r < 0) {
      killAnimal(a, AnimalCounter::Crushed);
      return true;
    }
    a.y = r + 0.99;
    a.state = AnimalRest;
    decideNow(a);
    return false;
  }

  // A brooding bird: the eggs hatch after the breeding days, each young taking water from the parent.
  void brood(Animal& a, const AnimalTickValues& values) {
    if (a.homeX < 0) {
      a.state = AnimalRest;
      if (--a.thinkCountdown < 1) decideNow(a);
      return;
    }
    a.breedTime += values.dt;
    const AnimalKindParams& kind = KindParams(a.kind);
    if (a.breedTime < kind.breedingDays * DayUnits) {
      countDown(a);
      return;
    }
    const int n = kind.broodMin + int((kind.broodMax - kind.broodMin + 1) * pop_.nextRandom());
    for (int j = 0; j < n; ++j) {
      if (store_.animals.size() + store_.newborns.size() > AnimalPopulation::MaxAnimals - 1) {
        ++store_.counters[AnimalCounter::LimitHit];
        break;
      }
      const double water = std::min(0.3 * a.water, 0.05);
      if (water == 0.0) break;
      a.water -= water;
      Animal young = MakeNewborn(pop_, a.kind, a.variant, water, values.year);
      young.x = a.homeX + 0.5 + (j - n / 2) * 0.8;
      young.y = a.homeY - 0.01;
      store_.newborns.push_back(std::move(young));
      ++store_.counters[AnimalCounter::Born];
    }
    a.homeX = a.homeY = -1;
    a.state = AnimalRest;
    a.breedPeriod = values.year;
    decideNow(a);
  }

 private:

  void tickOne(size_t i, const AnimalTickValues& values) {
    Animal& a = store_.animals[i];
    a.age += values.dt;
    a.stateTime += values.dt;
    hooks_.droppings(a, values.dt);
    if (hooks_.behave(*this, store_.animals[i], values)) return;
    // Until a kind brings its own tick, the shared rules of water, food and death hold for it.
    Animal& b = store_.animals[i];
    useWater(b, values);
    useFood(b, values);
    if (diesOfAge(b)) return;
    if (b.seedAmount > 0.0) {
      b.seedTimer -= values.dt;
      if (b.seedTimer <= 0.0) dropCarriedSeed(b);
    }
    if (b.kind != AnimalBird) return;
    if (liftOrCrush(b)) return;
    if (b.state == AnimalBrood) {
      brood(b, values);
    } else if constexpr (requires { hooks_.birdWork(*this, b, values); }) {
      const BirdWorkNext next = hooks_.birdWork(*this, b, values);
      if (next == BirdWorkNext::DecideNow) decideNow(b);
      else if (next == BirdWorkNext::CountDown) countDown(b);
    } else {
      countDown(b);
    }
  }

  void decideNow(Animal& a) {
    a.thinkCountdown = 25;
    hooks_.think(a);
  }

  void countDown(Animal& a) {
    if (--a.thinkCountdown <= 0) decideNow(a);
  }

  void giveToSoil(int tx, int ty, double water) { cells_.toReservoir(water - ground_.soakIn(tx, ty, water)); }

  World& cells_;
  AnimalPopulation& pop_;
  AnimalFields& store_;
  AnimalGround ground_;
  PlantPopulation& plants_;
  Hooks& hooks_;
};

}  // namespace tn
