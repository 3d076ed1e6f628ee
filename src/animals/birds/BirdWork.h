// The work of a bird's state in the animal tick: flying and leaving, feeding on crown insects, moist
// ground and ripe seeds (carrying one away), drinking, and pecking a seed on the ground.
#pragma once

#include <algorithm>
#include <cmath>

#include "animals/birds/BirdThink.h"
#include "ecology/plants/PlantLife.h"

namespace tn {

namespace birds {

// a + b = sum + error exactly.
inline double SumError(double a, double b, double sum) {
  // Here bb is the part of b that reached sum, and the two brackets recover what a and b each
  // lost. With a = 1 and b = 1e-17, sum is 1, bb is 0 and the result is 1e-17. Reordered
  // floating-point arithmetic would cancel it to zero.
  const double bb = sum - a;
  return (a - (sum - bb)) + (b - bb);
}

}  // namespace birds

// The cell under the bird decides between ground food and crown insects; berries of a bound plant
// come on top in the same tick. Each gain is capped so that food stays at most 1.
template <BirdCellAccess World>
void Birds<World>::forageWork(Animal& bird, const AnimalTickValues& values) {
  const double v = values.vegetation;
  const double q = values.daylight * (v < 0.0 ? 0.5 : v > 1.0 ? 1.0 : 0.5 * v + 0.5);
  const int x = int(std::floor(bird.x)), y = int(std::floor(bird.y));
  if (inGrid(x, y + 1) && !cells_.isOpen(x, y + 1)) {
    // Worms and grubs in moist, unfrozen ground.
    const int tileX = x >> 3, tileY = (y + 1) / 8;
    // The curve peaks at 20 for year fraction 0.375 and falls to -6 at 0.875, so it is at or above
    // zero from about 0.035 to 0.715.
    const bool warm = 7.0 + 13.0 * std::cos(Seasons::TwoPi * (values.yearFraction - 0.375)) >= 0.0;
    if (s_.ground.hasSoil(tileX, tileY) && warm && s_.ground.moistureAt(tileX, tileY) >= 0.5) {
      bird.food += std::min(q * 0.6 * 5e-5 * values.dt, 1.0 - bird.food);
    }
  } else {
    const int tree = birdTree(bird);
    if (tree >= 0) {
      const Plant& p = s_.plants.records()[size_t(tree)];
      // Below 0.3 insects the intake falls in proportion: 0.15 gives half the rate.
      const double share = p.insects / 0.3;
      const double eaten = std::min((share < 1.0 ? q * share : q) * 5e-5 * values.dt, 1.0 - bird.food);
      bird.food += eaten;
      if (eaten > 0.0) s_.plants.eatInsects(size_t(tree), eaten);
    }
  }

  if (bird.plantIndex >= 0) {
    const std::vector<Plant>& plants = s_.plants.records();
    const double year = values.yearFraction - std::floor(values.yearFraction);
    // The index may have come to stand for another plant, so the tile must match too. The bounds
    // test has to come first.
    const bool there = size_t(bird.plantIndex) < plants.size() && plants[size_t(bird.plantIndex)].tileX == bird.plantX &&
                       plants[size_t(bird.plantIndex)].tileY == bird.plantY;
    if (!there || plants[size_t(bird.plantIndex)].removeMark || !plants[size_t(bird.plantIndex)].canFlower() ||
        year < 0.25 || year >= 0.62) {
      bird.plantIndex = -1;
    } else {
      const Plant& p = s_.plants.records()[size_t(bird.plantIndex)];
      bird.biteTime += values.dt;
      if (bird.biteTime >= 833.33) {
        bird.biteTime = 0.0;
        bird.food = std::min(1.0, bird.food + 0.12);
        ++AnimalStores::of(s_.animals).counters[AnimalCounter::BerriesEaten];
        // The random number is drawn only when the bird carries no seed and the plant holds water.
        // The timer then starts between 2500 and 7500.
        if (bird.seedAmount <= 0.0 && p.absorbedWater > 0.0 && s_.animals.nextRandom() < 0.4) {
          bird.seedAmount = s_.plants.takeSeedWater(size_t(bird.plantIndex));
          bird.seedGenome = s_.plants.carriedSeedGenome(size_t(bird.plantIndex));
          bird.seedTimer = (s_.animals.nextRandom() + 0.5) * 5000.0;
        }
      }
    }
  }

  // Now and then it hops to a crown close by.
  if (s_.animals.nextRandom() < 0.004 && bird.food < 0.97) {
    // The first crown in record order with a perch within 16 cells each way wins, not the nearest.
    // The tile test spares far plants the perch search.
    const std::vector<Plant>& plants = s_.plants.records();
    for (size_t i = 0; i < plants.size(); ++i) {
      const Plant& p = plants[i];
      if (p.isSeed || p.removeMark || std::abs(p.tileX * 8 - int(bird.x)) > 24) continue;
      double px = 0.0, py = 0.0;
      if (!findPerch(int(i), px, py) || std::abs(px - bird.x) > 16.0 || std::abs(py - bird.y) > 16.0) continue;
      bindTree(bird, int(i));
      flyTo(bird, px, py, AnimalForage);
      break;
    }
  }
}

// Does one tick of work for the current state. The result tells the caller to count down to the
// next decision, to decide at once, or that the bird's life has ended.
template <BirdCellAccess World>
template <class Life>
BirdWorkNext Birds<World>::birdWork(Life& life, Animal& bird, const AnimalTickValues& values) {
  switch (bird.state) {
    case AnimalFly:
    case AnimalLeave: {
      const double width = cells_.gridWidth();
      // A flight step can change the state, for example on arrival, so the state is tested again
      // before each move.
      for (int move = 0; move < values.moveSteps && (bird.state == AnimalFly || bird.state == AnimalLeave); ++move) {
        birdFlightStep(bird);
        if (bird.state == AnimalLeave && (bird.x < -2.0 || bird.x >= width + 2.0)) {
          life.killAnimal(bird, AnimalCounter::Emigrated);
          return BirdWorkNext::Done;
        }
      }
      return BirdWorkNext::CountDown;
    }
    case AnimalForage:
      forageWork(bird, values);
      // A full bird stays while it is still bound to a berry plant; an exhausted crown ends
      // foraging however hungry it is.
      return (bird.food >= 0.97 && bird.plantIndex < 0) || crownExhausted(bird) ? BirdWorkNext::DecideNow
                                                                                : BirdWorkNext::CountDown;
    case AnimalDrink: {
      const int x = int(std::floor(bird.x));
      if (!bird.drinkSnow && bird.drinkX != x) bird.facingLeft = bird.drinkX < x ? 1 : 0;
      const double need = bird.waterNeed();
      const double want = std::min(need - bird.water, 2.4e-4 * values.dt);
      double got = 0.0;
      if (want > 0.0) {
        got = bird.drinkSnow ? drinkFromSnow(bird.drinkX, want) : drinkFromCell(bird.drinkX, bird.drinkY, want);
        giveTo(bird.water, got);
      }
      // A draw of nothing ends the drink at a snow pile or in an awake chunk. In a chunk that is
      // not marked the bird stays and tries again next tick.
      const bool awakeCell = inGrid(bird.drinkX, bird.drinkY) && cells_.chunkMarked(bird.drinkX, bird.drinkY);
      if (bird.water >= 0.98 * need || (got == 0.0 && (bird.drinkSnow || awakeCell))) {
        bird.state = AnimalRest;
        bird.stateTime = 0.0;
        return BirdWorkNext::DecideNow;
      }
      return BirdWorkNext::CountDown;
    }
    case AnimalPeck: {
      const std::vector<Plant>& plants = s_.plants.records();
      const bool there = bird.plantIndex >= 0 && size_t(bird.plantIndex) < plants.size() &&
                         plants[size_t(bird.plantIndex)].tileX == bird.plantX &&
                         plants[size_t(bird.plantIndex)].tileY == bird.plantY;
      if (!there || plants[size_t(bird.plantIndex)].removeMark) {
        bird.plantIndex = -1;
        bird.state = AnimalRest;
        bird.stateTime = 0.0;
        return BirdWorkNext::DecideNow;
      }
      // This reference is read again after eatWhole for the seed's tile, so eatWhole must leave
      // the record in place.
      const Plant& seed = plants[size_t(bird.plantIndex)];
      if (!seed.isSeed || seed.seedTile || bird.stateTime < 416.67) return BirdWorkNext::CountDown;
      // The bird drinks what it needs of the seed's water; the rest soaks into the soil below it.
      const PlantPopulation::EatenWater eaten = s_.plants.eatWhole(size_t(bird.plantIndex));
      const double amount = eaten.absorbed + eaten.reserve;
      // Collects what the sum and the difference below lose to rounding. Drink, rest and rounding
      // together then equal the seed's water exactly, and the total amount of water in the world
      // is kept.
      double rounding = birds::SumError(eaten.absorbed, eaten.reserve, amount);
      const double drink = std::min(std::max(0.0, bird.waterNeed() - bird.water), amount);
      const double rest = amount - drink;
      rounding += birds::SumError(amount, -drink, rest);
      giveTo(bird.water, drink);
      if (s_.ground.hasSoil(seed.tileX, seed.tileY + 1)) {
        cells_.toReservoir(rest - s_.ground.soakIn(seed.tileX, seed.tileY + 1, rest));
      } else {
        cells_.toReservoir(rest);
      }
      cells_.toReservoir(rounding);
      bird.food = std::min(1.0, bird.food + 0.2);
      ++AnimalStores::of(s_.animals).counters[AnimalCounter::SeedsEaten];
      bird.plantIndex = -1;
      bird.state = AnimalRest;
      bird.stateTime = 0.0;
      return BirdWorkNext::DecideNow;
    }
    default:
      return BirdWorkNext::CountDown;
  }
}

}  // namespace tn
