// A bird's decision: keep what it does, or by hour, thirst, hunger and season drink, pick seeds, peck,
// forage in a crown or on moist ground, nest, leave a crowded land, roost for the night or rest.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/birds/BirdFlight.h"
#include "world/core/Seasons.h"

namespace tn {

namespace birds {
inline constexpr double kThirstToDrink = 0.4;       // a bird by day looks for water above this thirst
inline constexpr double kTooThirstyToBrood = 0.85;  // and leaves its eggs from this one
}  // namespace birds

template <BirdCellAccess World>
void Birds<World>::leave(Animal& bird) const {
  const double width = cells_.gridWidth();
  flyTo(bird, bird.x < width / 2.0 ? -4.0 : width + 4.0, std::max(bird.y - 32.0, 4.0), AnimalRest);
  bird.state = AnimalLeave;
}

// A bird flies to drink when it finds a place; the kind of place is counted.
template <BirdCellAccess World>
bool Birds<World>::goDrink(Animal& bird) {
  DrinkingPlace place;
  if (!findDrinkingPlace(bird, place)) return false;
  bird.drinkX = place.drinkX;
  bird.drinkY = place.drinkY;
  bird.drinkSnow = place.fromSnow ? 1 : 0;
  ++AnimalStores::of(s_.animals).counters[place.fromSnow                  ? AnimalCounter::DrankSnow
                        : place.drinkX == place.standX ? AnimalCounter::DrankInAPuddle
                                                        : AnimalCounter::DrankAtTheBank];
  flyTo(bird, place.standX + 0.5, place.standY + 0.99, AnimalDrink);
  return true;
}

template <BirdCellAccess World>
bool Birds<World>::forageOnGround(Animal& bird, double yearFraction) {
  const int width = cells_.gridWidth(), height = cells_.gridHeight();
  const bool warm = 13.0 * std::cos(Seasons::TwoPi * (yearFraction - 0.375)) + 7.0 >= 0.0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int column = int(bird.x) + int((s_.animals.nextRandom() - 0.5) * 640.0);
    if (column < 0 || column >= width) continue;
    const int end = std::min(height - 1, int(bird.y) + 240);
    int row = std::max(1, int(bird.y) - 64);
    while (row < end && cells_.cellKind(column, row) == 0 && double(cells_.mass(column, row)) < 0.05) ++row;
    if (row >= end) continue;
    const int kind = cells_.cellKind(column, row);
    if (kind == 0 || kind == 2 || !warm) continue;
    if (!s_.ground.hasSoil(column / 8, row / 8)) continue;
    if (s_.ground.moistureAt(column / 8, row / 8) < 0.5) continue;
    if (hasSnowAt(column, row - 1)) continue;
    bird.plantIndex = -1;
    flyTo(bird, column + 0.5, row - 1 + 0.99, AnimalForage);
    return true;
  }
  return false;
}

template <BirdCellAccess World>
bool Birds<World>::thinkNest(Animal& bird, double yearFraction) {
  const AnimalKindParams& kind = KindParams(AnimalBird);
  const double adultAge = kind.adultAgeDays * DayUnits;
  if (!bird.female || bird.age < adultAge || bird.homeX >= 0 || bird.breedPeriod == s_.year) return false;
  if (yearFraction < kind.seasonStart || yearFraction >= kind.seasonEnd || bird.food <= 0.5) return false;
  bool partner = false;
  int live = 0;
  for (const Animal& other : s_.animals.members()) {
    if (other.dead || other.kind != AnimalBird) continue;
    ++live;
    partner = partner || (!other.female && other.variant == bird.variant && other.age >= adultAge &&
                          std::abs(other.x - bird.x) < 320.0 && std::abs(other.y - bird.y) < 320.0);
  }
  const int cap = int(countBirdTrees() * kind.birdsPerTree) + 2;
  if (!partner || live >= cap) return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    double x = 0.0, y = 0.0;
    const int tree = chooseTree(bird, TreeAny, x, y, false);
    if (tree < 0 || s_.plants.records()[size_t(tree)].deadWood) continue;
    const int nestX = int(std::floor(x)), nestY = int(std::floor(y)) + 1;
    if (nestY >= cells_.gridHeight() - 1 || !nestSiteFree(bird, nestX, nestY)) continue;
    bird.homeX = nestX;
    bird.homeY = nestY;
    bird.breedTime = 0.0;
    flyTo(bird, nestX + 0.5, nestY - 0.01, AnimalBrood);
    return true;
  }
  return false;
}

template <BirdCellAccess World>
void Birds<World>::thinkNight(Animal& bird) {
  const bool held = birdIsHeld(bird);
  if (bird.state == AnimalSleep && held) return;
  if (bird.state != AnimalFly && held) {
    bird.state = AnimalSleep;
    bird.stateTime = 0.0;
    return;
  }
  double x = 0.0, y = 0.0;
  const int tree = chooseTree(bird, TreeAny, x, y, false);
  if (tree >= 0) {
    bindTree(bird, tree);
    flyTo(bird, x, y, AnimalSleep);
    return;
  }
  // No roost: it sleeps where it is, also in the air.
  if (bird.state != AnimalSleep) bird.stateTime = 0.0;
  bird.state = AnimalSleep;
}

template <BirdCellAccess World>
void Birds<World>::thinkIdle(Animal& bird, bool explore, double leafCover) {
  auto turnTo = [&bird](int state) {
    if (bird.state != state) bird.stateTime = 0.0;
    bird.state = state;
  };
  if (bird.state != AnimalFly && birdIsHeld(bird) && s_.animals.nextRandom() < 0.85) {
    if (bird.state == AnimalRest) return;
    if (bird.state == AnimalForage && !crownExhausted(bird)) return;
    turnTo(AnimalRest);
    return;
  }
  if (followFlock(bird)) return;
  double x = 0.0, y = 0.0;
  const int tree = chooseTree(bird, leafCover > 0.3 ? TreeForage : TreeAny, x, y, explore);
  if (tree >= 0) {
    flyToForageIn(bird, tree, x, y, explore);
    return;
  }
  if (birdIsHeld(bird)) {
    turnTo(AnimalRest);
    return;
  }
  // Down to the ground or the water below.
  const int width = cells_.gridWidth(), height = cells_.gridHeight();
  const int column = std::clamp(int(bird.x), 0, width - 1);
  int row = std::max(int(bird.y), 0);
  while (row + 1 < height && cells_.isOpen(column, row + 1) && double(cells_.mass(column, row + 1)) < 0.3) ++row;
  if (row + 1 >= height) {
    leave(bird);
    return;
  }
  flyTo(bird, column + 0.5, row + 0.99, AnimalRest);
}

template <BirdCellAccess World>
void Birds<World>::birdThink(Animal& bird) {
  const double hour = Seasons::timeOfDay(cells_.totalTime());
  const bool day = hour > 0.25 && hour < 0.75 && std::sin(Seasons::TwoPi * (hour - 0.25)) > 0.0;
  const double year = cells_.yearFraction();
  const double leafCover = 0.9 * std::cos(Seasons::TwoPi * (year - 0.375)) + 0.35;
  const double need = bird.waterNeed();
  const double thirst = need > 0.0 ? 1.0 - bird.water / need : 0.0;
  const AnimalKindParams& kind = KindParams(AnimalBird);

  // 1. Keep what it does.
  switch (bird.state) {
    case AnimalFly:
      if (bird.steps < 2000) return;
      break;
    case AnimalLeave:
      return;
    case AnimalDrink:
    case AnimalPeck:
      if (bird.stateTime < 5000.0) return;
      break;
    case AnimalForage:
      if (bird.food < 0.97 && bird.stateTime < 15000.0 && day) {
        // Thirst comes first: a forager would not look at it again until full or hours later.
        if (thirst > birds::kThirstToDrink && goDrink(bird)) return;
        if (!crownExhausted(bird)) return;
        ++AnimalStores::of(s_.animals).counters[AnimalCounter::LeftAnEmptyCrown];
      }
      break;
    case AnimalBrood:
      if (thirst < birds::kTooThirstyToBrood && bird.food > 0.15) return;
      break;
    default:
      break;
  }

  // 2. A nest calls its bird home at night; a bird without one may roam far by day. A bird too thirsty
  // to brood is too thirsty to last the night at its nest or roost: it drinks first, the eggs wait.
  bool explore = false;
  if (!day && thirst >= birds::kTooThirstyToBrood && goDrink(bird)) return;
  if (bird.homeX >= 0) {
    if (!day) {
      // A bird brooding at its nest stays there: flying to where it sits would only leave the eggs.
      if (bird.state != AnimalBrood) flyTo(bird, bird.homeX + 0.5, bird.homeY - 0.01, AnimalBrood);
      return;
    }
  } else {
    const double u = s_.animals.nextRandom();
    const bool breeding = bird.age >= kind.adultAgeDays * DayUnits && year >= kind.seasonStart && year < kind.seasonEnd;
    if (!day) {
      thinkNight(bird);
      return;
    }
    explore = u < (breeding ? 0.03 : 0.25);
  }

  // 3. Thirst.
  if (thirst > birds::kThirstToDrink && goDrink(bird)) return;

  // 4. Hunger.
  if (bird.food < 0.7) {
    double x = 0.0, y = 0.0;
    if (SeedsRipe(year)) {
      const int tree = chooseTree(bird, TreeSeeds, x, y, false);
      if (tree >= 0) {
        bindTree(bird, tree);
        bird.plantIndex = tree;
        bird.plantX = bird.treeX;
        bird.plantY = bird.treeY;
        flyTo(bird, x, y, AnimalForage);
        return;
      }
    }
    if (bird.food < 0.5 || leafCover < 0.3) {
      const int seed = nearestGroundSeed(bird);
      if (seed >= 0) {
        const Plant& p = s_.plants.records()[size_t(seed)];
        bird.plantIndex = seed;
        bird.plantX = p.tileX;
        bird.plantY = p.tileY;
        flyTo(bird, p.tileX * 8 + 4.5, p.tileY * 8 + 7.99, AnimalPeck);
        return;
      }
    }
    if (followFlock(bird)) return;
    const int tree = chooseTree(bird, TreeForage, x, y, explore);
    if (tree >= 0) {
      flyToForageIn(bird, tree, x, y, explore);
      return;
    }
    if (forageOnGround(bird, year)) return;
  }

  // 5. Breeding, or leaving a crowded land.
  if (thinkNest(bird, year)) return;
  if (bird.age < 2.0 * kind.adultAgeDays * DayUnits && bird.homeX < 0) {
    int live = 0;
    for (const Animal& other : s_.animals.members()) live += !other.dead && other.kind == AnimalBird;
    const int cap = int(countBirdTrees() * kind.birdsPerTree) + 2;
    if (live > cap && s_.animals.nextRandom() < 0.3) {
      leave(bird);
      return;
    }
  }

  // 8. Idle by day.
  thinkIdle(bird, explore, leafCover);
}

}  // namespace tn
