// One tick of a walker: map edits, burial, its den, water and food, deep water, deaths, and the work of
// its state (falling, swimming, walking, grazing, browsing, drinking, giving birth, eating a seed, pouncing).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/AnimalCells.h"
#include "animals/AnimalNewborn.h"
#include "animals/walkers/WalkerThink.h"
#include "world/core/TimeUnits.h"

namespace tn {

// Runs one tick of a walker, from its body's upkeep to the work of its current state. tick() first
// deals with changes in the map, then charges water and food and checks for death, and only then
// lets exactly one kind of movement or work happen. The work methods finish through countDown(),
// which decides anew every so often, or done(), which decides at once; both hand over to
// WalkerThink, which may replace the state. Water is moved between body, soil, plants and air
// through the context, while the timers and the countdown live in the animal and carry over
// between ticks.
template <CellAccess World, class Hooks>
class WalkerTicker {
 public:
  WalkerTicker(WalkerContext<World, Hooks>& ctx, Animal& a)
      : ctx_(ctx), cells_(ctx.cells), a_(a), p_(WalkerParamsOf(a)), kind_(KindParams(a.kind)), dt_(ctx.values.dt) {}

  // The early returns matter: after buried() or dies() has killed the animal, no state work may
  // follow. Upkeep comes before the state work, so it is charged in flight, in water and in sleep
  // alike.
  void tick() {
    locate();
    noticeEdits();
    if (buried()) return;
    checkDen();
    const double need = a_.waterNeed();
    useWaterAndFood(need);
    const bool deep = inDeepWater();
    if (deep) a_.underWaterTime += dt_;
    else a_.underWaterTime = 0.0;
    if (dies()) return;
    // Handled before the water and ground checks, which would otherwise turn a leap over water or
    // open air into swimming or falling.
    if (a_.state == AnimalPounce) {
      // A pounce is movement too: under time-lapse it flies as many moves a tick as its prey walks.
      for (int move = 0; move < ctx_.values.moveSteps && a_.state == AnimalPounce; ++move) WalkerJump(ctx_, a_);
      return;
    }
    if (deep) {
      if (a_.state == AnimalWalk && a_.wadeLimit > 1.0f) walk();
      else WalkerSwim(ctx_, a_, cx_, cy_);
      return;
    }
    // Out of the deep water, the swimmer rests and decides in this same tick through the zero
    // countdown.
    if (a_.state == AnimalSwim) {
      a_.state = AnimalRest;
      a_.thinkCountdown = 0;
    }
    // Walking precedes the ground check because FollowPath moves the body between cells, where the
    // cell below may be open for a moment.
    if (a_.state == AnimalWalk) {
      walk();
      return;
    }
    // A fall drops the path, which began from the old footing. Brooding survives it, so the time
    // already spent is not lost.
    if (cells_.isOpen(cx_, cy_ + 1)) {
      Fall(cells_, a_);
      a_.path.clear();
      if (a_.state != AnimalBrood) a_.state = AnimalRest;
      return;
    }
    a_.vy = 0.0;
    switch (a_.state) {
      case AnimalForage:
        if (a_.browsing) browse(need);
        else graze();
        break;
      case AnimalDrink: drink(need); break;
      case AnimalBrood: brood(); break;
      case AnimalPeck: peck(need); break;
      default: countDown(); break;
    }
  }

 private:
  void locate() {
    cx_ = int(std::floor(a_.x));
    cy_ = int(std::floor(a_.y));
  }
  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < cells_.gridWidth() && y < cells_.gridHeight(); }
  bool resting() const { return a_.state == AnimalSleep || a_.state == AnimalBrood; }
  bool adult() const { return a_.age >= kind_.adultAgeDays * DayUnits; }

  void think() { WalkerThink(ctx_, a_); }
  // The state becomes rest before deciding; otherwise continues() could see the finished task
  // still running and keep it.
  void done() {
    a_.state = AnimalRest;
    a_.thinkCountdown = 25;
    think();
  }
  // Decides every 25 ticks. Code that sets the countdown to 0 asks for a decision at the next
  // call, since the decrement then gives -1.
  void countDown() {
    if (--a_.thinkCountdown > 0) return;
    a_.thinkCountdown = 25;
    think();
  }

  // Kinds with an alert range notice changed tiles, measured to the tile's centre; mice have 0 and
  // do not. The first tile in reach becomes the threat that flee() uses, and a sleeping or
  // brooding walker is roused.
  void noticeEdits() {
    if (p_.alertRange <= 0 || a_.running) return;
    const int reach = 8 * p_.alertRange;
    for (const auto& [tx, ty] : AnimalStores::of(ctx_.world.pop).changedTiles) {
      const int x = 8 * tx + 4, y = 8 * ty + 4;
      if (std::abs(x - cx_) > reach || std::abs(y - cy_) > reach) continue;
      a_.threatX = x, a_.threatY = y;
      a_.thinkCountdown = 0;
      if (resting()) a_.state = AnimalRest;
      return;
    }
  }

  // Lifted out of rock to the nearest open cell above (32 rows at most), else crushed.
  bool buried() {
    if (!inGrid(cx_, cy_) || cells_.isOpen(cx_, cy_)) return false;
    const int r = OpenRowAbove(cells_, cx_, cy_ - 1, cy_ - 32);
    if (r < 0) {
      ctx_.hooks.killAnimal(a_, AnimalCounter::Crushed);
      return true;
    }
    // The old path no longer fits the new row, and cy_ must be read again because the rest of the
    // tick uses it.
    a_.y = r + 0.99;
    a_.path.clear();
    a_.state = AnimalRest;
    a_.thinkCountdown = 0;
    locate();
    return false;
  }

  // This runs every tick, so a den that loses its soil or is filled in rouses its sleeper at once,
  // ahead of the same kind of check in the next decision.
  void checkDen() {
    if (!p_.den || a_.homeX < 0) return;
    if (ctx_.world.ground.hasSoil(a_.homeX / 8, (a_.homeY + 1) / 8) && cells_.isOpen(a_.homeX, a_.homeY)) return;
    a_.homeX = a_.homeY = -1;
    if (resting()) {
      a_.state = AnimalRest;
      a_.thinkCountdown = 0;
    }
  }

  void useWaterAndFood(double need) {
    // An awake walker would use its full need in waterUseDays; resting at 0.6 makes it last about
    // 1.67 times as long. What leaves the body enters the air as vapour over the same tile column,
    // so the water is not lost.
    double use = need / (kind_.waterUseDays * DayUnits) * dt_;
    if (resting()) use *= 0.6;
    const double taken = ctx_.takeFromBody(a_, use);
    if (taken > 0.0) ctx_.addVapour(cx_ / 8, taken);
    // The time counts only while the body is nearly dry; a drink that lifts it above 2% of the
    // need starts it from zero again.
    if (a_.water <= 0.02 * need) a_.thirstTime += dt_;
    else a_.thirstTime = 0.0;
    double eaten = dt_ / (kind_.stomachDays * DayUnits);
    // Rest replaces the frost factor rather than adding to it, so frost does not change what a
    // sleeper uses up.
    eaten *= resting() ? 0.6 : ctx_.values.frost;
    const double left = a_.food - eaten;
    if (left > 0.0) {
      a_.food = left;
      a_.hungerTime = 0.0;
    } else {
      a_.food = 0.0;
      a_.hungerTime += dt_;
    }
  }

  // More than half the body under water, or water with nothing solid below.
  bool inDeepWater() const {
    if (!inGrid(cx_, cy_) || cells_.mass(cx_, cy_) < 0.5f) return false;
    if (cy_ + 1 >= cells_.gridHeight() || cells_.isOpen(cx_, cy_ + 1)) return true;
    // For a mouse of 3 cells, 2 rows of water are deep (4 > 3); a deer of 11 still stands in 5
    // rows (10) and swims in 6 (12).
    return 2 * WaterColumnHeight(cells_, cx_, cy_, p_.bodyHeight) > p_.bodyHeight;
  }

  // Only the first cause that applies is counted, so a walker past its lifespan that is also
  // starving is booked under age.
  bool dies() {
    AnimalCounter cause = AnimalCounter::None;
    if (a_.age >= a_.lifespan()) cause = AnimalCounter::DiedOfAge;
    else if (a_.thirstTime >= kind_.thirstDays * DayUnits) cause = AnimalCounter::DiedOfThirst;
    else if (a_.hungerTime >= kind_.hungerDays * DayUnits) cause = AnimalCounter::DiedOfHunger;
    else if (a_.underWaterTime >= 5000.0) cause = AnimalCounter::Drowned;
    if (cause == AnimalCounter::None) return false;
    ctx_.hooks.killAnimal(a_, cause);
    return true;
  }

  void walk() {
    a_.vy = 0.0;
    double speed = a_.running ? p_.runSpeed : p_.walkSpeed;
    if (!adult()) speed *= 0.7;
    // Fast time is made up by more moves per tick, not longer ones. A walk that ends here leaves
    // the countdown at 0, so the decision follows in the same tick.
    FollowPath(cells_, a_, speed, ctx_.values.moveSteps);
    countDown();
  }

  // Water of a plant or seed beyond the need goes to the soil under it, else the reservoir.
  void drinkFromFood(double need, double amount, const Plant& plant) {
    // With a need of 1.0, 0.9 in the body and 0.3 in the food, 0.1 is kept and 0.2 goes to the
    // ground.
    const double kept = std::min(std::max(need - a_.water, 0.0), amount);
    ctx_.giveToBody(a_, kept);
    ctx_.toSoilOrReservoir(plant.tileX, plant.tileY + 1, amount - kept);
  }

  // A stored index may point at another plant once the list has changed, so the tile noted with it
  // must match too.
  bool plantStillThere() const {
    const std::vector<Plant>& plants = ctx_.world.plants.records();
    if (a_.plantIndex < 0 || size_t(a_.plantIndex) >= plants.size()) return false;
    const Plant& plant = plants[size_t(a_.plantIndex)];
    return plant.tileX == a_.plantX && plant.tileY == a_.plantY && WalkerGround::edible(plant);
  }

  void browse(double need) {
    const std::vector<Plant>& plants = ctx_.world.plants.records();
    if (!plantStillThere()) {
      a_.plantIndex = -1;
      for (size_t i = 0; i < plants.size(); ++i) {
        const Plant& plant = plants[i];
        // The biomass limit counts only when a plant is chosen; one that outgrows it during the
        // meal is still eaten.
        if (WalkerGround::edible(plant) && plant.biomass() <= p_.browseMaxBiomass && plant.tileY == cy_ / 8 &&
            std::abs(plant.tileX - cx_ / 8) <= 1) {
          a_.plantIndex = int32_t(i);
          a_.plantX = plant.tileX, a_.plantY = plant.tileY;
          break;
        }
      }
      if (a_.plantIndex < 0) {
        a_.browsing = 0;
        done();
        return;
      }
    }
    a_.biteTime += dt_;
    if (a_.biteTime < 1250.0) {
      countDown();
      return;
    }
    a_.biteTime = 0.0;
    const Plant& plant = plants[size_t(a_.plantIndex)];
    // A seedling below 0.15 is eaten whole and gives up all its water, larger plants lose a bite;
    // either way the meal adds 0.15 food. From 0.6 a walker is full after three bites.
    if (plant.biomass() < 0.15) {
      const PlantPopulation::EatenWater eaten = ctx_.world.plants.eatWhole(size_t(a_.plantIndex));
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::SeedlingsBrowsed];
      drinkFromFood(need, eaten.absorbed + eaten.reserve, plant);
    } else {
      const double bitten = ctx_.world.plants.biteOff(size_t(a_.plantIndex), 0.2, 0.15);
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::BrowseBites];
      drinkFromFood(need, bitten, plant);
    }
    a_.food += 0.15;
    if (a_.food >= 1.0) {
      // The flag and index are cleared before done(), because the decision made there may start a
      // new browse and set the flag again.
      a_.food = 1.0;
      a_.browsing = 0;
      a_.plantIndex = -1;
      done();
    } else if (plant.removeMark || a_.food >= 0.97 || plant.health < 0.2) {
      a_.browsing = 0;
      a_.plantIndex = -1;
      done();
    } else {
      countDown();
    }
  }

  void graze() {
    const bool mice = a_.kind == AnimalMouse;
    const int tx = cx_ / 8, ty = (cy_ + 1) / 8;
    const double m = ctx_.world.soilMoistureAt(tx, ty);
    if (!ctx_.world.ground.hasSoil(tx, ty) || m < (mice ? 0.0 : 0.3)) {
      done();
      return;
    }
    AnimalFields& stores = AnimalStores::of(ctx_.world.pop);
    GrazingMap& grazing = mice ? stores.mouseGrazing : stores.meadowGrazing;
    // A tile nobody has grazed has no entry and starts at the full level of 1. Mice use a map of
    // their own, so they do not eat down the meadow of the larger grazers.
    double& level = grazing.try_emplace(ctx_.world.grazingKey(tx, ty), 1.0).first->second;
    const double v = ctx_.values.vegetation;
    const double base = 8e-5 * dt_;
    double bite = mice ? (0.7 + 0.3 * std::clamp(v, 0.0, 1.0)) * base
                       : std::clamp(0.3 + 0.7 * v, 0.3, 1.0) * base * std::min(m, 1.0);
    // Below a level of 0.3 the bite shrinks in proportion: at 0.15 it is half as large.
    bite *= std::min(level / 0.3, 1.0);
    if (a_.kind == AnimalFox) bite *= 0.25;
    const double eat = std::min(bite, 1.0 - a_.food);
    if (eat > 0.0) {
      a_.food += eat;
      // The loss depends on the kind: 0.01 of food costs the tile 0.02 under a mouse, 0.12 under a
      // rabbit and 0.48 under a deer.
      level = std::max(level - eat * p_.grazeImpact / (mice ? 0.5 : 0.25), 0.0);
    }
    // The state stays forage here, unlike in done(); continues() applies the same two limits and
    // so lets the decision move on.
    if (a_.food >= 0.97 || level < 0.15) {
      a_.thinkCountdown = 25;
      think();
    } else {
      countDown();
    }
  }

  // The drinking place beside or under the feet after a walk to water.
  bool chooseDrinkSpot() {
    const int width = cells_.gridWidth();
    // Open water comes first, then snow on the walker's own cell, then moist soil under its feet.
    // drinkY tells them apart: a row of 0 or more is a water cell, -1 a snow pile with its cell
    // key in drinkX, -2 soil with its tile key there.
    for (int r = cy_; r <= cy_ + 1; ++r) {
      for (int c = cx_ - 1; c <= cx_ + 1; ++c) {
        if (c < 0 || c >= width || !cells_.isOpen(c, r) || cells_.mass(c, r) < 0.3f) continue;
        a_.drinkX = c, a_.drinkY = r;
        return true;
      }
    }
    const int32_t key = int32_t(cx_ + cy_ * width);
    if (inGrid(cx_, cy_) && ctx_.world.snow.hasPile(key)) {
      a_.drinkX = key, a_.drinkY = -1;
      return true;
    }
    if (ctx_.world.soilMoistureAt(cx_ / 8, (cy_ + 1) / 8) >= 0.4) {
      a_.drinkX = ctx_.world.grazingKey(cx_ / 8, (cy_ + 1) / 8), a_.drinkY = -2;
      return true;
    }
    return false;
  }

  void drink(double need) {
    if (a_.drinkX < 0) {
      // The state is set to rest with no countdown before the choice, so when there is nothing to
      // drink here, countDown() decides at once.
      a_.state = AnimalRest;
      a_.thinkCountdown = 0;
      if (!chooseDrinkSpot()) {
        countDown();
        return;
      }
      a_.drinkSnow = a_.drinkY == -1 ? 1 : 0;
      a_.state = AnimalDrink;
    }
    // A rate of 0.1 fills an empty body in ten simulated minutes, at 83.333 time units each. The
    // first term keeps the last sip from overfilling it.
    const double want = std::min(need - a_.water, need * p_.drinkRate / 83.333 * dt_);
    double got = 0.0;
    const bool fromCell = !a_.drinkSnow && a_.drinkY >= 0;
    if (want > 0.0) {
      if (a_.drinkSnow) {
        got = ctx_.drinkFromSnow(a_.drinkX, want);
      } else if (fromCell) {
        got = ctx_.drinkFromCell(a_.drinkX, a_.drinkY, want);
      } else {
        const int tilesPerRow = ctx_.world.ground.tilesPerRow();
        // Splits the tile key again: with 100 tiles per row, 312 is column 12 in row 3.
        const int tx = a_.drinkX % tilesPerRow, ty = a_.drinkX / tilesPerRow;
        if (ctx_.world.ground.hasSoil(tx, ty)) got = ctx_.world.ground.drinkFrom(tx, ty, want, 0.2);
      }
      ctx_.giveToBody(a_, got);
    }
    if (a_.water >= 0.98 * need) {
      done();
      return;
    }
    // Snow or soil that yields nothing ends the drinking. An empty water cell ends it only when
    // its chunk is marked; otherwise the walker stays and tries again.
    if (got == 0.0 && (!fromCell || cells_.chunkMarked(a_.drinkX, a_.drinkY))) {
      done();
      return;
    }
    countDown();
  }

  // Time adds up from the zero set in breed(). A mother roused before the end loses this brood, as
  // breed() refuses a second try in the same period.
  void brood() {
    if (a_.homeX < 0) {
      a_.state = AnimalRest;
      countDown();
      return;
    }
    a_.breedTime += dt_;
    if (a_.breedTime < kind_.breedingDays * DayUnits) {
      countDown();
      return;
    }
    WalkerGround& world = ctx_.world;
    AnimalPopulation& pop = world.pop;
    AnimalFields& store = AnimalStores::of(world.pop);
    const int n = world.surfaceTileCount();
    int room = 0;
    if (a_.kind == AnimalMouse || a_.kind == AnimalFox) {
      int young = 0;
      for (const Animal& b : store.newborns) young += !b.dead && b.kind == a_.kind ? 1 : 0;
      // Newborns are not yet among the counted animals, so they are subtracted separately. For
      // foxes on 160 surface tiles this is 2 + 2 = 4 places, less those living and newly born.
      room = n / p_.tilesPerAnimal + 2 - world.countAnimals(a_.kind, a_.variant) - young;
    } else {
      const int t = MeadowTilesPerGrazer(a_.kind, a_.variant);
      // The free share of the meadow is turned into places: 105 tiles give rabbits 10 + 2 = 12,
      // and a load of 0.75 leaves 3. An overfull meadow gives a negative number, which counts as
      // none.
      room = int(std::floor((n / t + 2) * (1.0 - world.meadowLoad(&store.newborns))));
    }
    // With a brood of 2 to 5 and a draw of 0.6, this is 2 + int(2.4) = 4.
    const int litter = kind_.broodMin + int((kind_.broodMax - kind_.broodMin + 1) * ctx_.nextRandom());
    const int young = std::min(litter, std::max(room, 0));
    if (young == 0) ++store.counters[AnimalCounter::BroodsIntoFullLand];
    for (int j = 0; j < young; ++j) {
      if (store.animals.size() + store.newborns.size() > AnimalPopulation::MaxAnimals - 1) {
        ++store.counters[AnimalCounter::LimitHit];
        break;
      }
      // Each young takes a fifth of what the mother has left, up to the kind's limit, so she is
      // never drained. A doe with 3.0 gives 0.6 to the first and 0.48 to the second.
      const double share = std::min(0.2 * a_.water, p_.youngWater);
      if (share <= 0.0) break;
      const double old = a_.water;
      a_.water = old - share;
      // The newborn receives the difference actually taken from the mother rather than the share,
      // so rounding neither creates nor loses water.
      Animal b = MakeNewborn(pop, a_.kind, a_.variant, old - a_.water, a_.breedPeriod);
      b.x = a_.homeX + 0.5;  // in the den
      b.y = a_.homeY + 0.99;
      store.newborns.push_back(std::move(b));
      ++store.counters[AnimalCounter::Born];
    }
    done();
  }

  void peck(double need) {
    const std::vector<Plant>& plants = ctx_.world.plants.records();
    for (size_t i = 0; i < plants.size(); ++i) {
      const Plant& seed = plants[i];
      // The first loose seed in the walker's own tile is taken, the same place seekFood() steers
      // to.
      if (!seed.isSeed || seed.seedTile || seed.removeMark || seed.tileX != cx_ / 8 || seed.tileY != cy_ / 8) continue;
      // The seed is looked up again every tick while the mouse waits, so if it vanishes meanwhile,
      // the loop finds none and the meal ends.
      if (a_.stateTime < 416.667) {
        countDown();
        return;
      }
      const PlantPopulation::EatenWater eaten = ctx_.world.plants.eatWhole(i);
      drinkFromFood(need, eaten.absorbed + eaten.reserve, seed);
      a_.food = std::min(a_.food + 0.2, 1.0);
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::SeedsEaten];
      done();
      return;
    }
    done();
  }

  WalkerContext<World, Hooks>& ctx_;
  World& cells_;
  Animal& a_;
  const WalkerParams& p_;
  const AnimalKindParams& kind_;
  const double dt_;
  // Set by locate() and not updated by walking or falling. After those only a decision may follow,
  // which reads the position afresh.
  int cx_ = 0, cy_ = 0;
};

// The rest of a live walker's tick after its age, state time and droppings.
template <CellAccess World, class Hooks>
void WalkerTick(WalkerContext<World, Hooks>& ctx, Animal& a) {
  WalkerTicker<World, Hooks>(ctx, a).tick();
}

}  // namespace tn
