// The tick of a fish and its decisions, written against the cell-access contract: frozen in, crushed,
// stranded, starved, suffocated or old; drinking, grazing, falling when stranded, eggs hatching; the
// steering and every 25 ticks a decision (sleep, spawn, swim to a mate, hunt, graze, school, roam),
// the hunt, the flight and the strike.
//
// Hooks: tooCold(x, y), oxygen(x, y) of the water quality; addVapour(tile column, amount) of the
// weather; kill(animal, cause) ends a life.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "animals/AnimalCells.h"
#include "animals/AnimalLife.h"
#include "animals/AnimalNewborn.h"
#include "animals/AnimalStores.h"
#include "animals/fish/FishCensus.h"
#include "world/core/TimeUnits.h"

namespace tn {

// Runs a fish's whole life on a world reached through cell access. Each tick settles body and
// surroundings first, and a death there ends it; a surviving fish in water then grazes, strikes or
// swims, and decides when its countdown runs out. Decisions leave their result in the fish's
// state, goal and prey fields, which later ticks carry out. Young go to a separate newborn list,
// so references into the animal list stay valid while the tick runs.
template <FishCellAccess World, class Hooks>
class FishLife {
 public:
  FishLife(World& cells, AnimalPopulation& population, Hooks& hooks)
      : water_(cells, population), census_(water_, population.members()), cells_(cells), pop_(population),
        store_(AnimalStores::of(population)), hooks_(hooks) {}

  FishWater<World>& water() { return water_; }
  FishCensus<World>& census() { return census_; }

  // One tick of a live fish whose age and state time have grown and whose droppings have fallen. It
  // ends as soon as the fish dies.
  void fishTick(Animal& fish, const AnimalTickValues& values) {
    const double dt = values.dt;
    int c = int(std::floor(fish.x)), r = int(std::floor(fish.y));
    // Must come before the stranded test, since an escape moves the fish to another row. The
    // column stays the same, so only r is read again.
    if (water_.inGrid(c, r) && !cells_.isOpen(c, r)) {
      if (!escapeClosedCell(fish, c, r)) return;
      r = int(std::floor(fish.y));
    }
    const bool stranded = !water_.isSwimmable(c, r);
    const double need = fish.waterNeed();
    if (stranded) {
      // A stranded fish loses its full water need in 60000 units of time, but not more than it
      // holds. The loss goes to the weather as vapour, so no water disappears.
      const double loss = std::min(need / 60000.0 * dt, fish.water);
      fish.water -= loss;
      hooks_.addVapour(c / 8, loss);
      fish.thirstTime += dt;
    } else {
      fish.thirstTime = 0.0;
      if (need > fish.water) fish.water += water_.drinkFromCell(c, r, std::min(0.01, need - fish.water));
    }
    const AnimalKindParams& kind = KindParams(AnimalFish);
    // A full stomach lasts stomachDays. Cold and sleep multiply, so a sleeping fish in cold water
    // uses one eighth. Hunger time grows only while the stomach is empty and starts again from
    // zero after food.
    double use = dt / (kind.stomachDays * DayUnits);
    if (hooks_.tooCold(c, r)) use *= 0.25;
    if (fish.state == AnimalSleep) use *= 0.5;
    if (fish.food - use > 0.0) {
      fish.food -= use;
      fish.hungerTime = 0.0;
    } else {
      fish.food = 0.0;
      fish.hungerTime += dt;
    }
    AnimalCounter cause = AnimalCounter::None;
    // When several limits are reached in the same tick, the first one in this order is counted as
    // the cause.
    if (fish.age >= fish.lifespan()) cause = AnimalCounter::DiedOfAge;
    else if (fish.thirstTime >= kind.thirstDays * DayUnits) cause = AnimalCounter::Stranded;
    else if (fish.hungerTime >= kind.hungerDays * DayUnits) cause = AnimalCounter::DiedOfHunger;
    if (cause != AnimalCounter::None) {
      hooks_.kill(fish, cause);
      return;
    }
    if (!stranded) {
      const double o = hooks_.oxygen(c, r);
      // The lack grows faster the less oxygen there is: at 0.1 it grows by 0.75 dt, at zero by the
      // full dt. Better water pays it back at dt, so short spells of bad water do not add up for
      // ever.
      if (o < 0.4) {
        fish.oxygenLack += (1.0 - o / 0.4) * dt;
        if (fish.state != AnimalPounce && r > 0 && water_.isSwimmable(c, r - 1)) fish.y = std::max(r - 0.5, fish.y - 0.05);
      } else {
        fish.oxygenLack = std::max(0.0, fish.oxygenLack - dt);
      }
      if (fish.oxygenLack >= 15000.0) {
        hooks_.kill(fish, AnimalCounter::OxygenLack);
        return;
      }
    }
    // Eggs are tended even while the mother is stranded, so this stands before the return below. A
    // homeX of -1 means there is no brood.
    if (fish.homeX >= 0) tendEggs(fish, values);
    if (stranded) {
      fall(fish, c, r);
      return;
    }
    // Back in water, the zero countdown brings a fresh decision in this same tick.
    if (fish.state == AnimalStranded) {
      fish.state = AnimalRest;
      fish.thinkCountdown = 0;
    }
    // The test on waterCells guards the division in graze; fishThink fills that field before it
    // chooses to forage.
    if (fish.state == AnimalForage && fish.waterCells > 0) graze(fish, values);
    if (fish.state == AnimalPounce) {
      // A strike darts as many moves a tick as its prey swims, so it spans the same time at every step.
      for (int move = 0; move < values.moveSteps && fish.state == AnimalPounce; ++move) fishStrike(fish);
      return;
    }
    water_.fishMove(fish, values.moveSteps);
    // Grazing may have set the countdown to zero above, in which case the decision follows at
    // once.
    if (fish.thinkCountdown <= 1) {
      fish.thinkCountdown = 25;
      fishThink(fish, values);
    } else {
      --fish.thinkCountdown;
    }
  }

  // The choices run in order of urgency and the first that applies returns: flight, sleep,
  // spawning, hunting, feeding, schooling, then roaming or rest. Moving a block changes what a
  // fish gives up for what.
  void fishThink(Animal& fish, const AnimalTickValues& values) {
    const int s = ClampFishSpecies(fish.variant);
    const FishSpeciesParams& species = FishSpeciesTable[s];
    // The window cannot run over the turn of the year: spawnFrom has to be smaller than spawnTo.
    const bool window = values.yearFraction >= species.spawnFrom && values.yearFraction < species.spawnTo;
    const bool adult = fish.age >= FishAdultAge;
    const int c = int(std::floor(fish.x)), r = int(std::floor(fish.y));
    fish.spawnReady = s == FishStickleback && !fish.female && adult && window ? 1 : 0;
    // A plain swim is left alone for up to 1500 steps. A swim after prey or to a mate is decided
    // anew each time, because its target moves.
    if (fish.state == AnimalSwim && fish.steps < 1500 && fish.preyIndex < 0 && !fish.toMate) return;
    fish.toMate = 0;
    if (!fish.running && fishFlee(fish)) return;
    if (values.daylight == 0.0 || hooks_.tooCold(c, r)) {
      fish.preyIndex = -1;
      if (fish.state == AnimalSleep) return;
      if (fish.state == AnimalSwim) {
        fish.state = AnimalSleep;
        return;
      }
      double x, y;
      if (water_.randomWaterSpot(fish, 0.95, 3, x, y)) swimTo(fish, x, y, AnimalSleep);
      else fish.state = AnimalSleep;
      return;
    }
    // A brood is laid at most once a year. If considerSpawning lays, homeX is set and the walk to
    // a mate is skipped; with food between 0.5 and 0.6 a female without a brood goes on to feed
    // instead.
    if (fish.female && adult && fish.homeX < 0 && fish.breedPeriod != values.year && window) {
      if (fish.food > 0.5) considerSpawning(fish, s, c, r, values);
      if (fish.homeX < 0 && fish.food > 0.6) {
        swimToMate(fish, s);
        return;
      }
    }
    if (fishHunt(fish)) return;
    fish.waterCells = water_.chunkWaterCells(c, r);
    const double w = water_.fishGrazingLevel(c, r);
    const bool grazer = !adult || species.grazingShare > 0.0;
    // Two limits keep the fish from switching back and forth: it starts to graze below 0.8 and
    // goes on up to 0.97. Young fish graze whatever their species.
    bool hungryGrazer = grazer && (fish.food < 0.8 || (fish.state == AnimalForage && fish.food < 0.97));
    if (hungryGrazer) {
      double x, y;
      if (w >= 0.3) {
        if (water_.randomWaterSpot(fish, species.depth, 1, x, y)) {
          fish.goalX = x;
          fish.goalY = y;
        }
        fish.state = AnimalForage;
        return;
      }
      // Twelve random spots are weighed by grazing level minus 0.2 for each 96 columns of
      // distance. A level of 0.5 at 48 columns scores 0.4, and the fish leaves only if that beats
      // the level here. With no spot found the score stays at minus infinity and it stays.
      double best = -std::numeric_limits<double>::infinity(), bestX = 0.0, bestY = 0.0;
      for (int attempt = 0; attempt < 12; ++attempt) {
        if (!water_.randomWaterSpot(fish, species.depth, 12, x, y)) continue;
        const double score =
            water_.fishGrazingLevel(int(std::floor(x)), int(std::floor(y))) - std::fabs(x - fish.x) / 96.0 * 0.2;
        if (score > best) {
          best = score;
          bestX = x;
          bestY = y;
        }
      }
      if (best > w) {
        swimTo(fish, bestX, bestY, AnimalForage);
        return;
      }
    } else if (adult && species.grazingShare <= 0.0 && fish.food < 0.7) {
      if (chasePrey(fish, species)) return;
    }
    if (species.schools && pop_.nextRandom() < 0.7) {
      school(fish, s);
      return;
    }
    if (fish.state == AnimalRest && pop_.nextRandom() < 0.6) return;
    double x, y;
    if (water_.randomWaterSpot(fish, species.depth, 6, x, y)) swimTo(fish, x, y, AnimalRest);
    else fish.state = AnimalRest;
  }

  // A hungry grown perch or pike picks the nearest edible fish it can see; close by it strikes.
  bool fishHunt(Animal& fish) {
    // Cleared first, so each early return leaves the fish without prey.
    fish.preyIndex = -1;
    if (!fish.isAdultPredator() || fish.food >= 0.7) return false;
    int best = -1;
    double bestDistance = 0.0;
    for (size_t i = 0; i < store_.animals.size(); ++i) {
      const Animal& a = store_.animals[i];
      const double dx = a.x - fish.x, dy = a.y - fish.y;
      // The cheap tests come first; the water line is traced only for a fish nearer than the best
      // so far.
      if (std::fabs(dx) > 48.0 || std::fabs(dy) > 24.0 || !fish.canEat(a) || !water_.isSwimmableAt(a.x, a.y)) continue;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (best >= 0 && d >= bestDistance) continue;
      if (!water_.hasWaterLine(fish.x, fish.y, a.x, a.y)) continue;
      best = int(i);
      bestDistance = d;
    }
    if (best < 0) return false;
    const Animal& prey = store_.animals[size_t(best)];
    // The id is kept beside the index because the slot may hold another animal by the time of the
    // strike. A set preyIndex also makes the next decision aim again at the prey's new place.
    fish.preyIndex = best;
    fish.preyId = prey.id;
    if (bestDistance <= 10.0) {
      fish.state = AnimalPounce;
      fish.stateTime = 0.0;
      fish.steps = 0;
      ++store_.counters[AnimalCounter::FishStrikes];
    } else {
      swimTo(fish, prey.x, prey.y, AnimalRest);
    }
    return true;
  }

  // A fish that sees a hunter after it darts off to the farthest of eight spots, sometimes.
  bool fishFlee(Animal& fish) {
    // The first hunter found in the list counts, not the nearest, and it may be after some other
    // fish. The random number is drawn only when there is a hunter.
    const Animal* threat = nullptr;
    for (const Animal& a : store_.animals) {
      if (a.dead || a.kind != AnimalFish || a.preyIndex < 0 || !a.isAdultPredator() || !a.canEat(fish)) continue;
      if (std::fabs(a.x - fish.x) >= 24.0 || std::fabs(a.y - fish.y) >= 12.0) continue;
      threat = &a;
      break;
    }
    if (!threat || pop_.nextRandom() >= 0.4) return false;
    const double depth = FishParams(fish.variant).depth;
    double best = -1.0, bestX = 0.0, bestY = 0.0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      double x, y;
      if (!water_.randomWaterSpot(fish, depth, 6, x, y)) continue;
      const double d = std::fabs(x - threat->x) + std::fabs(y - threat->y);
      if (d > best) {
        best = d;
        bestX = x;
        bestY = y;
      }
    }
    // The fish flees only to a spot farther from the hunter than its present place. Without a spot
    // best is still -1, which also ends here.
    if (best <= std::fabs(fish.x - threat->x) + std::fabs(fish.y - threat->y)) return false;
    swimTo(fish, bestX, bestY, AnimalRest);
    fish.running = 1;
    ++store_.counters[AnimalCounter::FishFled];
    return true;
  }

  // One move of a strike: close enough it bites (a school and a flight make it miss more often),
  // otherwise it darts after the prey for at most 40 moves.
  void fishStrike(Animal& fish) {
    // The prey may have died, left its slot or become uneatable since the last move. The strike is
    // then dropped and a new decision is due at once, without the long pause of endStrike.
    const int index = fish.preyIndex;
    if (index < 0 || size_t(index) >= store_.animals.size() || store_.animals[size_t(index)].id != fish.preyId ||
        !fish.canEat(store_.animals[size_t(index)])) {
      fish.state = AnimalRest;
      fish.thinkCountdown = 0;
      fish.preyIndex = -1;
      fish.vx *= 0.3;
      fish.vy *= 0.3;
      return;
    }
    Animal& prey = store_.animals[size_t(index)];
    const double dx = prey.x - fish.x, dy = prey.y - fish.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 1.5) {
      // One draw has three outcomes. With 6 prey about and a lone prey that is not fleeing, m is
      // 0.5 and chance is 0.25: a draw of 0.1 catches, 0.3 counts as hidden because prey is
      // scarce, and 0.6 is a plain miss.
      const double t = pop_.nextRandom();
      const double chance = catchChance(fish, prey);
      const double m = catchShelter(prey);
      if (t < chance) {
        const double need = fish.waterNeed();
        // The hunter takes only the water it has room for, and the rest stays with the prey for
        // kill to deal with, so this must come first. Food depends on relative size: prey with a
        // tenth of the hunter's water need gives 0.25.
        const double taken = std::min(std::max(0.0, need - fish.water), prey.water);
        prey.water -= taken;
        fish.water += taken;
        fish.food = std::min(1.0, fish.food + 2.5 * prey.waterNeed() / need);
        ++store_.counters[AnimalCounter::FishCaught];
        hooks_.kill(prey, AnimalCounter::Eaten);
      } else if (t < m) {
        ++store_.counters[AnimalCounter::FishHid];
      }
      endStrike(fish);
      return;
    }
    if (++fish.steps > 40) {
      endStrike(fish);
      return;
    }
    // Here d is at least 1.5, so the division is sound. When the straight way is blocked, the fish
    // slides along one axis, columns first.
    fish.vx = dx / d * 0.6;
    fish.vy = dy / d * 0.6;
    if (water_.isSwimmableAt(fish.x + fish.vx, fish.y + fish.vy)) {
      fish.x += fish.vx;
      fish.y += fish.vy;
    } else if (water_.isSwimmableAt(fish.x + fish.vx, fish.y)) {
      fish.x += fish.vx;
    } else if (water_.isSwimmableAt(fish.x, fish.y + fish.vy)) {
      fish.y += fish.vy;
    } else {
      endStrike(fish);
      return;
    }
    fish.facingLeft = fish.vx < 0.0 ? 1 : 0;
  }

  // The prey's chance to escape a bite: 0.5, 0.3 in a school of its kind, x 0.7 when it flees.
  double catchShelter(const Animal& prey) const {
    const int s = ClampFishSpecies(prey.variant);
    // A lower value protects the prey better, since catchChance multiplies by it. A fleeing fish
    // in a school of at least three others comes to 0.21, against 0.5 for a lone one.
    double m = 0.5;
    if (FishSpeciesTable[s].schools) {
      int mates = 0;
      for (const Animal& a : store_.animals) {
        if (&a == &prey || a.dead || a.kind != AnimalFish || ClampFishSpecies(a.variant) != s) continue;
        if (std::fabs(a.x - prey.x) < 6.0 && std::fabs(a.y - prey.y) < 4.0) ++mates;
      }
      if (mates >= 3) m = 0.3;
    }
    if (prey.running) m *= 0.7;
    return m;
  }

  // The chance that a bite catches: the shelter scaled by how much prey is about, k^2 / (k^2 + 36).
  double catchChance(const Animal& hunter, const Animal& prey) const {
    // The window reaches 96 cells across and 48 up and down. At 12 tiles the census does not yet
    // trace connected water, which keeps each bite cheap. With 6 prey the factor is 0.5, with 12
    // it is 0.8.
    const double k = census_.preyInReach(hunter, 12, false);
    return k * k / (k * k + 36.0) * catchShelter(prey);
  }

 private:
  // Starts the step count for the limit in fishThink and clears the progress marks of the previous
  // swim. It leaves preyIndex and toMate alone, so callers set those themselves.
  void swimTo(Animal& fish, double x, double y, int next) {
    fish.goalX = x;
    fish.goalY = y;
    fish.nextState = next;
    fish.state = AnimalSwim;
    fish.stateTime = 0.0;
    fish.steps = 0;
    fish.bestDistance = 1e30;
    fish.stallSteps = 0;
  }

  // After a bite or a failed chase the fish rests for 100 ticks, four times the usual wait, which
  // spaces out strikes.
  void endStrike(Animal& fish) {
    fish.state = AnimalRest;
    fish.thinkCountdown = 100;
    fish.preyIndex = -1;
    fish.vx *= 0.3;
    fish.vy *= 0.3;
  }

  // Under ice the fish sinks to open water at most 6 cells down; in ground it is lifted to the first
  // open cell at most 32 rows up. False when it died there.
  bool escapeClosedCell(Animal& fish, int c, int r) {
    // The search passes through frozen cells and stops at the first other one. If that is not
    // swimmable, or all six are frozen, the fish dies of cold.
    if (cells_.cellKind(c, r) == 2) {
      for (int row = r + 1; row <= r + 6; ++row) {
        if (water_.inGrid(c, row) && cells_.cellKind(c, row) == 2) continue;
        if (!water_.isSwimmable(c, row)) break;
        fish.y = row + 0.5;
        fish.vx = fish.vy = 0.0;
        return true;
      }
      hooks_.kill(fish, AnimalCounter::DiedOfCold);
      return false;
    }
    // The open cell may hold air instead of water; the stranded test in fishTick then takes over.
    const int row = OpenRowAbove(cells_, c, r - 1, r - 32);
    if (row < 0) {
      hooks_.kill(fish, AnimalCounter::Crushed);
      return false;
    }
    fish.y = row + 0.5;
    fish.vx = fish.vy = 0.0;
    return true;
  }

  // A stranded fish falls with up to 1.5 cells a tick until ground or water.
  void fall(Animal& fish, int c, int r) {
    if (water_.inGrid(c, r + 1) && cells_.isOpen(c, r + 1)) {
      fish.vy = std::min(fish.vy + 0.05, 1.5);
      const double target = fish.y + fish.vy;
      // Half-cell steps keep a fast fall from jumping over a row, so thin ground and shallow water
      // are both met. On ground the fish comes to lie in the middle of the cell above.
      while (fish.y < target) {
        const double next = std::min(target, fish.y + 0.5);
        const int row = int(std::floor(next));
        if (row >= cells_.gridHeight() || !cells_.isOpen(c, row)) {
          fish.y = row - 0.5;
          fish.vy = 0.0;
          break;
        }
        fish.y = next;
        if (water_.isSwimmable(c, row)) {
          fish.vy = 0.0;
          break;
        }
      }
    } else {
      fish.vy = 0.0;
    }
    fish.vx = 0.0;
    fish.state = AnimalStranded;
  }

  void graze(Animal& fish, const AnimalTickValues& values) {
    const int c = int(std::floor(fish.x)), r = int(std::floor(fish.y));
    if (!water_.inGrid(c, r)) return;
    const FishSpeciesParams& species = FishParams(fish.variant);
    // A chunk not grazed before starts at the full level of 1.
    double& level = store_.fishGrazing.try_emplace(water_.chunkKey(c, r), 1.0).first->second;
    const double share = fish.age >= FishAdultAge ? species.grazingShare : 1.0;
    double rate = values.dt * 0.3 / 5000.0;
    const double w = values.vegetation;
    // Vegetation scales the rate from 0.2 at zero or below to 1 at one and above; 0.5 gives 0.6. A
    // level under 0.3 slows it further in proportion.
    if (w < 0.0) rate *= 0.2;
    else if (w <= 1.0) rate *= 0.8 * w + 0.2;
    if (level < 0.3) rate *= level / 0.3;
    rate *= species.size;
    const double gain = std::min(share * rate, 1.0 - fish.food);
    if (gain > 0.0) {
      fish.food += gain;
      // More water in the chunk spreads the loss: with 100 cells a gain of 0.004 lowers the level
      // by 0.01.
      level = std::max(0.0, level - gain / (fish.waterCells * 0.004));
    }
    if (fish.food >= 0.97 || level < 0.15) fish.thinkCountdown = 0;
  }

  void tendEggs(Animal& fish, const AnimalTickValues& values) {
    fish.breedTime += values.dt;
    // Eggs are lost as soon as their cell is no longer water a fish can swim in. The breeding year
    // stays set, so the mother does not lay again that year.
    if (!water_.isSwimmable(fish.homeX, fish.homeY)) {
      fish.homeX = fish.homeY = -1;
      ++store_.counters[AnimalCounter::SpawnLost];
      return;
    }
    if (fish.breedTime < KindParams(AnimalFish).breedingDays * DayUnits) return;
    hatch(fish, values);
    fish.homeX = fish.homeY = -1;
  }

  // The eggs hatch into as many young as the water around the site has room for.
  void hatch(Animal& mother, const AnimalTickValues& values) {
    const int s = ClampFishSpecies(mother.variant);
    const FishSpeciesParams& species = FishSpeciesTable[s];
    // The census measures around an animal, so a copy of the mother is placed at the eggs; she may
    // have swum far away.
    Animal site = mother;
    site.x = mother.homeX + 0.5;
    site.y = mother.homeY + 0.5;
    const int cells = water_.waterCellsAround(site.x, site.y);
    // One fish of the species is allowed per 400 water cells and one of any kind per 200. In 4000
    // cells with 6 of its own and 14 in all, there is room for 4 and 6 more.
    int roomOwn = cells / 400 - census_.fishInReach(site, s, 12);
    int roomAll = cells / 200 - census_.fishInReach(site, -1, 12);
    int newbornFish = 0, newbornOwn = 0;
    // Newborns are not in the animal list yet, so the census misses them. Without this, several
    // broods hatching in one tick would each fill the same room.
    for (const Animal& young : store_.newborns) {
      if (young.kind != AnimalFish) continue;
      const bool own = ClampFishSpecies(young.variant) == s;
      ++newbornFish;
      if (own) ++newbornOwn;
      if (std::fabs(young.x - site.x) > 96.0) continue;
      --roomAll;
      if (own) --roomOwn;
    }
    int allowed;
    if (species.waterCellsPerOwnFish > 0) {
      // Predators are held to about one for every 7 grown prey in the connected water: 21 prey and
      // 2 of its own kind allow 3 - 2 + 1 = 2 young.
      allowed = std::min(roomOwn, census_.preyInReach(site, 96, true) / 7 - census_.fishInReach(site, s, 96) + 1);
    } else {
      allowed = std::min({roomOwn, roomAll, census_.lakeRoom(site, -1) - newbornFish,
                          census_.lakeRoom(site, s) - newbornOwn});
    }
    const AnimalKindParams& kind = KindParams(AnimalFish);
    const int clutch = kind.broodMin + int((kind.broodMax - kind.broodMin + 1) * pop_.nextRandom());
    const int n = std::min(clutch, allowed);
    if (n <= 0) {
      ++store_.counters[AnimalCounter::BroodsIntoFullLand];
      ++store_.counters[AnimalCounter::FishNoRoom + s];
      return;
    }
    for (int i = 0; i < n; ++i) {
      // Both lists count towards the limit, since the newborns are still to join the animals.
      if (store_.animals.size() + store_.newborns.size() > AnimalPopulation::MaxAnimals - 1) {
        ++store_.counters[AnimalCounter::LimitHit];
        break;
      }
      // Each young takes up to a fifth of the water the mother still has, so the amount shrinks
      // along the brood and she is not emptied. Water only changes owner here.
      const double water = std::min(0.2 * mother.water, 0.03 * species.size);
      if (!(water > 0.0)) break;
      mother.water -= water;
      Animal young = MakeNewborn(pop_, AnimalFish, s, water, values.year);
      // The brood is laid out in a row 1.5 cells apart: four young stand at -3, -1.5, 0 and 1.5
      // from the site. One that would miss the water starts at the site itself.
      const double spread = mother.homeX + 0.5 + (i - n / 2) * 1.5;
      young.x = water_.isSwimmableAt(spread, mother.homeY + 0.5) ? spread : mother.homeX + 0.5;
      young.y = mother.homeY + 0.5;
      store_.newborns.push_back(std::move(young));
      ++store_.counters[AnimalCounter::Born];
      ++store_.counters[AnimalCounter::FishHatched + s];
    }
  }

  // With a grown male near, the spawning brake decides whether the water has room for a brood.
  void considerSpawning(Animal& fish, int s, int c, int r, const AnimalTickValues& values) {
    bool partner = false;
    for (const Animal& a : store_.animals) {
      if (isGrownMale(a, s) && std::fabs(a.x - fish.x) < 48.0 && std::fabs(a.y - fish.y) < 48.0) {
        partner = true;
        break;
      }
    }
    if (!partner) return;
    const FishSpeciesParams& species = FishSpeciesTable[s];
    const int cells = water_.waterCellsAround(fish.x, fish.y);
    const int own = census_.fishInReach(fish, s, 12);
    // The fish counts itself, so 4000 cells allow spawning with at most 9 of its kind. The
    // searches through connected water come later in the tests and run only if this passes.
    bool spawn = own * 400 < cells;
    if (spawn && species.waterCellsPerOwnFish > 0) {
      spawn = own * species.waterCellsPerOwnFish < cells &&
              census_.preyInReach(fish, 96, true) >= 7 * census_.fishInReach(fish, s, 96);
    } else if (spawn) {
      spawn = cells > 200 * census_.fishInReach(fish, -1, 12) && census_.lakeRoom(fish, s) >= 1;
    }
    if (!spawn) {
      ++store_.counters[AnimalCounter::FishBrakeRefused + s];
      return;
    }
    // The eggs sink to the lowest swimmable cell below the mother, at most 64 rows down. The
    // breeding year is set only now, so a refused female can try again later in the season.
    int row = r;
    while (row - r < 64 && water_.isSwimmable(c, row + 1)) ++row;
    fish.homeX = c;
    fish.homeY = row;
    fish.breedTime = 0.0;
    fish.breedPeriod = values.year;
    ++store_.counters[AnimalCounter::SpawnLaid];
    ++store_.counters[AnimalCounter::FishSpawned + s];
  }

  void swimToMate(Animal& fish, int s) {
    const Animal* mate = nullptr;
    double nearest = 0.0;
    for (const Animal& a : store_.animals) {
      if (!isGrownMale(a, s)) continue;
      const double d = std::max(std::fabs(a.x - fish.x), std::fabs(a.y - fish.y));
      if (!mate || d < nearest) {
        mate = &a;
        nearest = d;
      }
    }
    // Within 24 cells the male is already close enough for considerSpawning, which accepts less
    // than 48; beyond 768 the way is too long.
    if (!mate || nearest <= 24.0 || nearest > 768.0) return;
    double x = mate->x + (pop_.nextRandom() - 0.5) * 4.0;
    double y = mate->y + (pop_.nextRandom() - 0.5) * 2.0;
    if (!water_.isSwimmableAt(x, y)) {
      x = mate->x;
      y = mate->y;
    }
    ++store_.counters[AnimalCounter::FishToMate];
    swimTo(fish, x, y, AnimalRest);
    fish.toMate = 1;
  }

  // A hungry grown pike swims to the nearest fish it can eat, or roams; true when it swims.
  bool chasePrey(Animal& fish, const FishSpeciesParams& species) {
    // Unlike fishHunt this needs no clear water line and looks up to 768 cells away. It leaves
    // preyIndex at -1, so fishThink lets the swim run on instead of aiming again at each decision.
    const Animal* prey = nullptr;
    double nearest = 768.0;
    for (const Animal& a : store_.animals) {
      if (!fish.canEat(a)) continue;
      const double d = std::max(std::fabs(a.x - fish.x), std::fabs(a.y - fish.y));
      if (d < nearest) {
        prey = &a;
        nearest = d;
      }
    }
    if (prey && water_.isSwimmableAt(prey->x, prey->y)) {
      swimTo(fish, prey->x, prey->y, AnimalRest);
      return true;
    }
    double x, y;
    if (!water_.randomWaterSpot(fish, species.depth, 12, x, y)) return false;
    swimTo(fish, x, y, AnimalRest);
    return true;
  }

  // Roach close in on the nearest of their kind within 96 cells, down to 3 cells.
  void school(Animal& fish, int s) {
    const Animal* mate = nullptr;
    double nearest = 96.0;
    for (const Animal& a : store_.animals) {
      if (&a == &fish || a.dead || a.kind != AnimalFish || ClampFishSpecies(a.variant) != s) continue;
      const double d = std::fabs(a.x - fish.x) + std::fabs(a.y - fish.y);
      if (d < nearest) {
        mate = &a;
        nearest = d;
      }
    }
    // Close enough already, or alone: the fish keeps its present state.
    if (!mate || nearest <= 3.0) return;
    const double x = mate->x + (pop_.nextRandom() - 0.5) * 6.0;
    const double y = mate->y + (pop_.nextRandom() - 0.5) * 3.0;
    if (water_.isSwimmableAt(x, y) && water_.hasWaterLine(fish.x, fish.y, x, y)) swimTo(fish, x, y, AnimalRest);
  }

  static bool isGrownMale(const Animal& a, int s) {
    return !a.dead && a.kind == AnimalFish && !a.female && ClampFishSpecies(a.variant) == s && a.age >= FishAdultAge;
  }

  // Declared before census_, which is built with a reference to it. A copied FishLife would have a
  // census that still reads the water_ of its source.
  FishWater<World> water_;
  FishCensus<World> census_;
  World& cells_;
  AnimalPopulation& pop_;
  AnimalFields& store_;
  Hooks& hooks_;
};

}  // namespace tn
