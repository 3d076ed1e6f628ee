// The record of one animal, the kinds and states it can have, and its fresh values.
#pragma once

#include <cstdint>
#include <vector>

#include "animals/AnimalCounters.h"

enum AnimalKind : int32_t { AnimalBird = 0, AnimalFish = 1, AnimalMouse = 2, AnimalHare = 3, AnimalDeer = 4, AnimalFox = 5 };
inline constexpr int AnimalKindCount = 6;

enum AnimalState : int32_t {
  AnimalRest = 0,
  AnimalFly = 1,
  AnimalForage = 2,
  AnimalDrink = 3,
  AnimalSleep = 4,
  AnimalBrood = 5,
  AnimalPeck = 6,
  AnimalLeave = 7,
  AnimalSwim = 8,
  AnimalStranded = 9,
  AnimalWalk = 10,
  AnimalPounce = 11,
};

// One animal; positions in cells (column x, row y), times in time units. Fresh values as created.
struct Animal {
  int32_t kind = 0;
  int32_t variant = 0;
  uint8_t female = 0;
  uint32_t id = 1;  // hash seed of the individual, never 0
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double water = 0.0;
  double seedAmount = 0.0;  // water of a carried seed, 0 = none
  uint32_t seedGenome = 0;
  double seedTimer = 0.0;
  double food = 1.0;
  double age = 0.0;
  double thirstTime = 0.0;
  double hungerTime = 0.0;
  int32_t state = AnimalRest;
  double stateTime = 0.0;
  double goalX = 0.0;
  double goalY = 0.0;
  int32_t plantIndex = -1;
  int32_t homeX = -1;
  int32_t homeY = -1;
  double breedTime = 0.0;
  int32_t breedPeriod = 0;
  double biteTime = 0.0;
  int32_t thinkCountdown = 0;
  int32_t nextState = 0;
  int32_t plantX = 0;
  int32_t plantY = 0;
  int32_t treeIndex = -1;
  int32_t treeX = 0;
  int32_t treeY = 0;
  int32_t reperchCount = 0;
  uint8_t spawnReady = 0;
  double oxygenLack = 0.0;
  int32_t waterCells = 0;
  double underWaterTime = 0.0;
  uint8_t running = 0;
  uint8_t toMate = 0;
  uint8_t browsing = 0;
  int32_t threatX = -1;
  int32_t threatY = -1;
  int32_t preyIndex = -1;
  uint32_t preyId = 0;
  float wadeLimit = 0.3f;
  int32_t drinkX = -1;
  int32_t drinkY = -1;
  uint8_t drinkSnow = 0;
  int32_t steps = 0;
  std::vector<int32_t> path;  // cell pairs, goal first, next step last
  double bestDistance = 1e30;
  int32_t stallSteps = 0;
  uint8_t facingLeft = 0;
  uint8_t dead = 0;
  AnimalCounter deathCause = AnimalCounter::None;

  // Body water an animal of that kind and variant needs at that age (a newborn a quarter, a young
  // fish a tenth of an adult's, rising in a straight line to the full need at grown age).
  static double waterNeed(int kind, int variant, double age);
  double waterNeed() const { return waterNeed(kind, variant, age); }
  // The individual lifespan in time units, from the kind's mean and a hash of the id.
  static double lifespan(int kind, uint32_t id);
  double lifespan() const { return lifespan(kind, id); }
  // The sprite frame index the animal shows at animation time t (the scene passes its tick count plus
  // id & 15, so animals of one kind move out of step).
  static int animationFrame(const Animal& animal, int32_t t);
  // A hunting fish species (perch, pike) of grown age; whether this hunter can eat that animal.
  bool isAdultPredator() const;
  bool canEat(const Animal& other) const;
};
