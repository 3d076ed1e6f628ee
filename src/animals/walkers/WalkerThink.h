// The walkers' decision step: out of deep water, a home, fleeing, the daily rhythm, breeding, drinking,
// browsing, seeds, grazing, rest or wandering; and the fox's hunt that launches its pounce.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/walkers/WalkerMoves.h"
#include "world/core/TimeUnits.h"

namespace tn {

// Chooses what a walker does next by trying needs in a fixed order of urgency and stopping at the
// first that settles the matter. An object serves a single decision: the constructor freezes
// position, thirst and adulthood, and think() runs the steps against them. A step mostly acts by
// writing a state into the animal or, through walkTo(), a path together with the state to take up
// on arrival; the tick code then carries that out over many ticks. Homes, threats and prey are
// kept in the animal between decisions, so a later decision can resume, refresh or drop them.
template <CellAccess World, class Hooks>
class WalkerDecision {
 public:
  WalkerDecision(WalkerContext<World, Hooks>& ctx, Animal& a)
      : ctx_(ctx), cells_(ctx.cells), a_(a), p_(WalkerParamsOf(a)), kind_(KindParams(a.kind)),
        cx_(int(std::floor(a.x))), cy_(int(std::floor(a.y))), r_(p_.range) {
    // Thirst runs from 0 (body water at the need) to 1 (no water); a walker with a need of 10 and
    // 7 in its body has 0.3. A need of zero counts as no thirst and avoids the division.
    const double need = a.waterNeed();
    thirst_ = need <= 0.0 ? 0.0 : std::clamp(1.0 - a.water / need, 0.0, 1.0);
    adult_ = a.age >= kind_.adultAgeDays * DayUnits;
  }

  // The order is the priority. Water and flight come before continues(), so they can break off a
  // running task, while breeding, drinking and eating wait until that task ends. A threat ends the
  // decision even when flee() finds no route.
  void think() {
    if (deepWater()) return;
    checkHome();
    if (foundHome()) return;
    noticeFox();
    if (a_.threatX >= 0) {
      flee();
      return;
    }
    if (continues()) return;
    if (rhythm()) return;
    if (breed()) return;
    if (thirst_ > 0.4 && seekWater()) return;
    if (a_.food < 0.7 && seekFood()) return;
    restOrWander();
  }

  // Chooses the nearest prey and pounces at it or stalks it; false when there is none to hunt.
  bool foxHunt() {
    // The score weighs rows double, since height is harder to cross: prey 10 columns and 2 rows
    // away scores 14 and beats prey 16 columns away on the level. On a tie the earlier animal in
    // the list stays chosen.
    int best = -1;
    double bestScore = 0.0;
    const double reach = 8.0 * p_.range;
    std::vector<Animal>& animals = AnimalStores::of(ctx_.world.pop).animals;
    for (size_t i = 0; i < animals.size(); ++i) {
      const Animal& prey = animals[i];
      if (!IsFoxPrey(prey)) continue;
      const double dx = std::fabs(prey.x - a_.x), dy = std::fabs(prey.y - a_.y);
      if (dx > reach || dy > 32.0) continue;
      const double score = 2.0 * dy + dx;
      if (best < 0 || score < bestScore) best = int(i), bestScore = score;
    }
    a_.preyIndex = best;
    if (best < 0) return false;
    const Animal& prey = animals[size_t(best)];
    a_.preyId = prey.id;
    const double dx = prey.x - a_.x, dy = prey.y - a_.y;
    if (std::fabs(dx) <= 24.0 && std::fabs(dy) <= 3.0 && ctx_.canStand(cx_, cy_, p_.bodyHeight, 0.3f)) {
      // The flight is planned for n ticks, at least 6 and long enough to keep the sideways speed
      // within 0.6 cells a tick. Rows grow downwards, so the term -0.06 n is the upward push and
      // grows with the length of the leap. For prey 24 columns away on the level, n is 40, vx 0.6
      // and vy -2.4.
      const double n = std::max(std::fabs(dx) / 0.6, 6.0);
      a_.vx = dx / n;
      a_.vy = dy / n - 0.06 * n;
      a_.facingLeft = dx < 0.0 ? 1 : 0;
      a_.path.clear();
      a_.state = AnimalPounce;
      a_.stateTime = 0.0;
      a_.steps = 0;
      a_.running = 0;
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::FoxPounces];
      return true;
    }
    // Out of leaping range the fox runs to any cell within 12 columns and 3 rows of the prey,
    // close enough for the pounce test above to pass at a later decision.
    const int preyColumn = int(std::floor(prey.x)), preyRow = int(std::floor(prey.y));
    const auto nearPrey = [&](int x, int y) { return std::abs(x - preyColumn) <= 12 && std::abs(y - preyRow) <= 3; };
    if (walkTo(nearPrey, p_.range, AnimalRest)) {
      a_.running = 1;
      return true;
    }
    // Without this, continues() would take the fox's next ordinary walk for a hunt.
    a_.preyIndex = -1;
    return false;
  }

 private:
  // Nothing in the animal's state changes when the search fails, so callers can try one goal after
  // another. The limit is stored as wadeLimit because FollowPath checks each next cell against it;
  // a smaller value there would drop a route that the search had allowed. Resetting steps restarts
  // the 3000-step allowance in continues().
  template <class Goal>
  bool walkTo(Goal&& goal, int radius, int next, float limit = 0.3f) {
    if (!ctx_.findPath(a_, radius, goal, limit)) return false;
    a_.state = AnimalWalk;
    a_.nextState = next;
    a_.stateTime = 0.0;
    a_.steps = 0;
    a_.wadeLimit = limit;
    return true;
  }

  // Home, or on the way there; false when the way home fails (a home too far away is forgotten).
  bool goHome(int next) {
    if (cx_ == a_.homeX && cy_ == a_.homeY) {
      a_.state = next;
      a_.stateTime = 0.0;
      return true;
    }
    const int hx = a_.homeX, hy = a_.homeY;
    if (walkTo([&](int x, int y) { return x == hx && y == hy; }, 2 * r_, next)) return true;
    // A search of radius 2 r_ tiles spans 16 r_ cells to each side, so a home beyond that cannot
    // be found from here. A nearer home that is merely blocked for now is kept.
    if (std::abs(a_.homeX - cx_) > 16 * r_) a_.homeX = a_.homeY = -1;
    return false;
  }

  // Returns true when the walker has set out for dry ground or started to drink; false lets the
  // other needs have their turn, even in the water.
  bool deepWater() {
    if (cx_ < 0 || cy_ < 0 || cx_ >= cells_.gridWidth() || cy_ >= cells_.gridHeight()) return false;
    if (cells_.mass(cx_, cy_) < 0.3f) return false;
    // A wade limit above 1 marks a walk out of the water, which the tick lets go on where it would
    // otherwise make the walker swim. Such a walk is not searched for again. The limit 1e9 lets
    // the route pass water of any depth, and the goal is a nearly dry cell at least 4 rows higher
    // or, failing that, at least 16 columns aside.
    if (!(a_.state == AnimalWalk && a_.wadeLimit > 1.0f)) {
      const int cx = cx_, cy = cy_;
      const auto above = [&](int x, int y) { return cells_.mass(x, y) < 0.02f && y < cy - 3; };
      const auto aside = [&](int x, int y) { return cells_.mass(x, y) < 0.02f && std::abs(x - cx) > 15; };
      if (walkTo(above, 2 * r_, AnimalRest, 1e9f) || walkTo(aside, 2 * r_, AnimalRest, 1e9f)) {
        ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::FledFromWater];
        return true;
      }
    }
    // The water around the walker serves as its drinking place, so the spot is its own cell and
    // needs no search.
    if (thirst_ > 0.4) {
      a_.drinkSnow = 0;
      a_.state = AnimalDrink;
      a_.stateTime = 0.0;
      a_.drinkX = cx_;
      a_.drinkY = cy_;
      return true;
    }
    return false;
  }

  // Water is tolerated up to 1.0 here but only to 0.3 when settling on the spot, so a home that
  // gets a little wet is not given up at once. Den kinds also need soil in the tile below the home
  // cell.
  void checkHome() {
    if (a_.homeX < 0) return;
    const bool standable = ctx_.canStand(a_.homeX, a_.homeY, p_.bodyHeight, 1.0f);
    if (!standable || (p_.den && !ctx_.world.ground.hasSoil(a_.homeX / 8, (a_.homeY + 1) / 8))) a_.homeX = a_.homeY = -1;
  }

  // True only when the walker sets out for a new home. Settling where it stands returns false,
  // because no walk has begun and the decision can go on to other needs.
  bool foundHome() {
    if (a_.homeX >= 0 || a_.state == AnimalWalk || a_.state == AnimalBrood) return false;
    bool cover = false;
    if (a_.kind == AnimalDeer) {
      for (const Plant& plant : ctx_.world.plants.records()) {
        if (WalkerGround::edible(plant) && withinReach(plant) && plant.biomass() > 0.3) {
          cover = true;
          break;
        }
      }
    }
    // The spacing passed on is 32 for deer, 24 for field hares and 16 for the rest.
    const int spacing = a_.kind == AnimalDeer ? 32 : (a_.kind == AnimalHare && a_.variant != 1 ? 24 : 16);
    if (ctx_.isHomeSpot(a_, cover, spacing, cx_, cy_) && ctx_.canStand(cx_, cy_, p_.bodyHeight, 0.3f)) {
      a_.homeX = cx_, a_.homeY = cy_;
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::BurrowsDug];
      return false;
    }
    const auto spot = [&](int x, int y) { return ctx_.isHomeSpot(a_, cover, spacing, x, y); };
    if (!walkTo(spot, r_, AnimalRest)) return false;
    // The path stores the goal first, so its first two entries are the new home. It is claimed at
    // departure, before the walker arrives.
    a_.homeX = a_.path[0], a_.homeY = a_.path[1];
    ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::BurrowsDug];
    return true;
  }

  // Only mice and hares look out for foxes, and not while they already run, sit in their den or
  // have a threat noted.
  void noticeFox() {
    const bool prey = a_.kind == AnimalMouse || a_.kind == AnimalHare;
    if (!prey || a_.threatX >= 0 || a_.running || IsInDen(a_)) return;
    // Rabbits, with an alert range of 6 tiles, look 48 cells to each side; mice have 0 and get 24.
    const int reach = p_.alertRange < 1 ? 24 : 8 * p_.alertRange;
    for (const Animal& fox : ctx_.world.pop.members()) {
      if (fox.dead || fox.kind != AnimalFox || IsInDen(fox) || fox.state == AnimalSleep) continue;
      if (std::abs(int(std::floor(fox.x)) - cx_) > reach || std::abs(int(std::floor(fox.y)) - cy_) > 16) continue;
      // The first fox in reach gets the single roll of this decision, and the loop ends whether or
      // not it is noticed. Several foxes nearby therefore do not raise the chance above 0.35.
      if (ctx_.nextRandom() < 0.35) {
        a_.threatX = int(fox.x);
        a_.threatY = int(fox.y);
      }
      return;
    }
  }

  // The threat is cleared first, so it is used up even if no way out is found. Otherwise it would
  // start another flight at each decision and keep noticeFox() from looking.
  void flee() {
    const int threat = a_.threatX;
    a_.threatX = a_.threatY = -1;
    bool fled = false;
    if (p_.den && a_.homeX >= 0 && std::abs(a_.homeX - cx_) <= 31) {
      const int hx = a_.homeX, hy = a_.homeY;
      fled = walkTo([&](int x, int y) { return x == hx && y == hy; }, r_, AnimalSleep);
    }
    const int distance = 8 * p_.alertRange + 32, cx = cx_;
    // The product is zero or negative when the goal lies on the walker's own side of the threat.
    // With the threat at column 100 and the walker at 110, column 200 gives 100 * -10 and passes,
    // while column 10 gives -90 * -10 and fails. The second goal drops this test, so a cornered
    // walker may run past the threat.
    const auto away = [&](int x, int) { return std::abs(x - threat) >= distance && (x - threat) * (threat - cx) <= 0; };
    const auto far = [&](int x, int) { return std::abs(x - threat) >= distance; };
    if (!fled) fled = walkTo(away, 2 * r_, AnimalRest) || walkTo(far, 2 * r_, AnimalRest);
    if (!fled) return;
    a_.running = 1;
    ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::Scared];
  }

  // A task that goes on without a decision.
  bool continues() {
    switch (a_.state) {
      case AnimalWalk:
        // Prey moves, so a hunting fox with a home chooses its target and route afresh at each
        // decision instead of finishing the old path.
        if (a_.kind == AnimalFox && a_.preyIndex >= 0 && a_.homeX >= 0) {
          if (!foxHunt()) {
            a_.path.clear();
            a_.running = 0;
            a_.state = AnimalRest;
          }
          return true;
        }
        return a_.steps < 3000;
      case AnimalBrood: return true;
      case AnimalDrink:
      case AnimalPeck: return a_.stateTime < 5000.0;
      // Foraging starts at a grazing level of 0.3 but goes on down to 0.15; the gap keeps a walker
      // from leaving a tile as soon as it has eaten a little. Browsing does not depend on that
      // level.
      case AnimalForage:
        if (a_.food >= 0.97 || a_.stateTime >= 10000.0) return false;
        return a_.browsing || grazingLevelUnderFeet() >= 0.15;
      default: return false;
    }
  }

  double grazingLevelUnderFeet() { return ctx_.world.grazingLevel(cx_ / 8, (cy_ + 1) / 8, a_.kind == AnimalMouse); }

  // The daily rhythm; true when it ends the decision.
  bool rhythm() {
    const double light = ctx_.values.daylight;
    const bool asleep = a_.state == AnimalSleep;
    // GoOn passes to the other needs, which for a sleeper means getting up. WakeCheck keeps a
    // sleeper asleep unless it is very thirsty or hungry. TrySleep sends an awake walker home if
    // it is content enough.
    enum Verdict { GoOn, WakeCheck, TrySleep };
    Verdict verdict = GoOn;
    switch (a_.kind) {
      case AnimalMouse:
        if (a_.variant == 0) {
          verdict = light > 0.3 ? (asleep ? WakeCheck : TrySleep) : GoOn;
        } else {
          // Both numbers are drawn before the branch, so the count of random draws is the same for
          // sleeping and waking mice.
          const double u1 = ctx_.nextRandom(), u2 = ctx_.nextRandom();
          if (asleep) verdict = u2 < 0.05 ? GoOn : WakeCheck;
          else verdict = u1 < 0.08 ? TrySleep : GoOn;
        }
        break;
      case AnimalHare:
        if (light > 0.6) {
          verdict = asleep ? WakeCheck : TrySleep;
        } else {
          const double u = ctx_.nextRandom();
          verdict = asleep && u >= 0.3 ? WakeCheck : GoOn;
        }
        break;
      case AnimalFox:
        if (light >= 0.3) {
          const double u = ctx_.nextRandom();
          if (asleep) verdict = u < 0.03 ? GoOn : WakeCheck;
          else verdict = light > 0.5 ? TrySleep : GoOn;
        }
        break;
      case AnimalDeer:
        if (light > 0.85) {
          verdict = asleep ? WakeCheck : TrySleep;
        } else if (light > 0.0) {
          const double u = ctx_.nextRandom();
          verdict = asleep && u >= 0.05 ? WakeCheck : GoOn;
        } else {
          const double u1 = ctx_.nextRandom(), u2 = ctx_.nextRandom();
          if (asleep) verdict = u2 < 0.05 ? GoOn : WakeCheck;
          else verdict = u1 < 0.05 ? TrySleep : GoOn;
        }
        break;
      default: break;
    }
    // Waking needs thirst of 0.6 or food down to 0.3, while going to sleep needs thirst below 0.4
    // and food above 0.5. The gap between the pairs stops a walker from swinging between bed and
    // water.
    if (verdict == WakeCheck) return !(thirst_ >= 0.6 || a_.food <= 0.3);
    if (verdict == TrySleep && thirst_ < 0.4 && a_.food > 0.5 && a_.homeX >= 0) return goHome(AnimalSleep);
    return false;
  }

  // Only an adult female with a home breeds, in season, well fed, hardly thirsty and with an adult
  // male of her kind and variant in reach.
  bool breed() {
    if (!a_.female || !adult_ || a_.homeX < 0) return false;
    const double f = ctx_.values.yearFraction;
    // Periods are numbered across years: with 4 a year, year 2 at fraction 0.6 gives 8 + 2 = 10.
    // Comparing with the stored number allows one attempt per period.
    const int32_t period = ctx_.values.year * p_.breedingPeriods + int(p_.breedingPeriods * f);
    if (period == a_.breedPeriod || f < kind_.seasonStart || f >= kind_.seasonEnd || a_.food <= 0.6) return false;
    const double fullNeed = kind_.waterNeed;
    const double fullThirst = fullNeed <= 0.0 ? 0.0 : std::clamp(1.0 - a_.water / fullNeed, 0.0, 1.0);
    if (fullThirst >= 0.3 || !room()) return false;
    const int reach = 8 * r_;
    for (const Animal& male : ctx_.world.pop.members()) {
      if (male.dead || male.female || male.kind != a_.kind || male.variant != a_.variant) continue;
      if (male.age < kind_.adultAgeDays * DayUnits) continue;
      if (std::abs(int(std::floor(male.x)) - cx_) >= reach || std::abs(int(std::floor(male.y)) - cy_) >= reach) continue;
      // The period is marked before the way home is known, so an attempt that fails there is not
      // repeated until the next period.
      a_.breedPeriod = period;
      a_.breedTime = 0.0;
      return goHome(AnimalBrood);
    }
    return false;
  }

  // Foxes and mice are limited by a capacity of their own, and mice also by their grazing. Hares,
  // rabbits and deer share one meadow load, so a crowd of one kind holds back the others. The
  // check is made again with the newborns counted when the brood is born.
  bool room() {
    WalkerGround& world = ctx_.world;
    if (a_.kind == AnimalFox) return world.countAnimals(a_.kind, a_.variant) < world.walkerCapacity(a_.kind, a_.variant);
    if (a_.kind == AnimalMouse) {
      return world.countAnimals(a_.kind, a_.variant) < world.walkerCapacity(a_.kind, a_.variant) &&
             world.meanGrazingLevel(cx_, cy_, r_, true) >= 0.35;
    }
    return world.meadowLoad(nullptr) < 1.0 && world.meanGrazingLevel(cx_, cy_, r_, false) >= 0.6;
  }

  bool seekWater() {
    int column = -1, row = -1;
    if (ctx_.findDrinkSpot(cx_, cy_, p_.bodyHeight, column, row)) {
      a_.state = AnimalDrink;
      a_.stateTime = 0.0;
      a_.drinkSnow = row == -1 ? 1 : 0;
      a_.drinkX = column, a_.drinkY = row;
      return true;
    }
    const int h = p_.bodyHeight;
    const auto reach = [&](int x, int y) {
      int c = 0, w = 0;
      return ctx_.findDrinkSpot(x, y, h, c, w);
    };
    if (walkTo(reach, r_, AnimalDrink)) {
      // The goal only proves that some drinking place is in reach of the cell. A negative drinkX
      // tells the tick's drink() to choose the place on arrival.
      a_.drinkX = -1;
      return true;
    }
    if (thirst_ <= 0.6) return false;
    // Only thirst above 0.6 justifies the wide search: 30 tiles for a mouse, but 40 rather than 60
    // for a deer because of the cap.
    if (walkTo(reach, std::min(3 * r_, 40), AnimalDrink)) {
      a_.drinkX = -1;
      ++AnimalStores::of(ctx_.world.pop).counters[AnimalCounter::TreksToWater];
      return true;
    }
    // The tick sets the countdown to 25 before it calls think(), so this longer wait stands and
    // spaces out the costly failed searches.
    a_.thinkCountdown = 200;
    return false;
  }

  // Compares columns only; the path search decides whether the height can be reached.
  bool withinReach(const Plant& plant) const { return std::abs(8 * plant.tileX - cx_) < 8 * r_; }

  // The foods are tried in order: prey for foxes, then shrubs or seedlings, seeds for mice, and
  // grazing last. The goal list is a shared buffer that the browsing and seed parts clear and
  // refill, with plant indices in one and tile pairs in the other.
  bool seekFood() {
    if (a_.kind == AnimalFox && foxHunt()) return true;
    std::vector<int32_t>& list = AnimalStores::of(ctx_.world.pop).pathSearch.goalList;
    const std::vector<Plant>& plants = ctx_.world.plants.records();
    if (p_.browseChance > 0.0) {
      // Sparse vegetation makes browsing likelier: a field hare's 0.25 becomes 0.45 at vegetation
      // 0.5, and a deer's 0.5 becomes 0.9 at 0.
      const double c = std::min(1.0, p_.browseChance + 0.4 * (1.0 - std::clamp(ctx_.values.vegetation, 0.0, 1.0)));
      if (ctx_.nextRandom() < c) {
        list.clear();
        for (size_t i = 0; i < plants.size(); ++i) {
          const Plant& plant = plants[i];
          if (WalkerGround::edible(plant) && plant.biomass() <= p_.browseMaxBiomass && withinReach(plant)) list.push_back(int32_t(i));
        }
        if (!list.empty()) {
          // The walker must stand in the lowest three rows of the plant's tile row, in its column
          // of tiles or the one beside it. The tick's browse() looks for plants by the same tile
          // distance.
          const auto browseSpot = [&](int x, int y) {
            if (y % 8 <= 4) return false;
            for (int32_t i : list) {
              const Plant& plant = plants[size_t(i)];
              if (plant.tileY == y / 8 && std::abs(plant.tileX - x / 8) <= 1) return true;
            }
            return false;
          };
          if (browseSpot(cx_, cy_) || ctx_.findPath(a_, r_, browseSpot, 0.3f)) {
            // No plant is fixed yet; browse() picks one on arrival, as the list may have changed
            // during the walk.
            a_.plantIndex = -1;
            a_.browsing = 1;
            a_.stateTime = 0.0;
            if (a_.path.empty()) {
              a_.state = AnimalForage;
            } else {
              a_.state = AnimalWalk;
              a_.nextState = AnimalForage;
              a_.steps = 0;
              a_.wadeLimit = 0.3f;
            }
            return true;
          }
        }
      }
    }
    if (a_.kind == AnimalMouse) {
      list.clear();
      for (const Plant& plant : plants) {
        if (plant.isSeed && !plant.seedTile && !plant.removeMark && withinReach(plant)) {
          list.push_back(plant.tileX);
          list.push_back(plant.tileY);
        }
      }
      if (!list.empty()) {
        // The bottom row of the seed's own tile, so that peck(), which compares tiles, finds the
        // seed where the walk ends.
        const auto seedSpot = [&](int x, int y) {
          if (y % 8 != 7) return false;
          for (size_t i = 0; i + 1 < list.size(); i += 2) {
            if (list[i] == x / 8 && list[i + 1] == y / 8) return true;
          }
          return false;
        };
        if (walkTo(seedSpot, r_, AnimalPeck)) return true;
      }
    }
    // From here on foraging means grazing, and a flag left from an earlier meal would send the
    // tick to browse() instead.
    a_.browsing = 0;
    const bool mice = a_.kind == AnimalMouse;
    const double least = mice ? 0.0 : 0.3;
    // The tile grazed is the one under the feet: a walker in row 63 eats from tile row 8. Mice
    // accept any moisture, the others need 0.3.
    if (ctx_.world.soilMoistureAt(cx_ / 8, (cy_ + 1) / 8) >= least && ctx_.world.ground.hasSoil(cx_ / 8, (cy_ + 1) / 8) &&
        grazingLevelUnderFeet() >= 0.3) {
      a_.state = AnimalForage;
      a_.stateTime = 0.0;
      return true;
    }
    const auto forageSpot = [&](int x, int y) {
      const int tx = x / 8, ty = (y + 1) / 8;
      if (!ctx_.world.ground.hasSoil(tx, ty) || ctx_.world.soilMoistureAt(tx, ty) < least) return false;
      return ctx_.world.grazingLevel(tx, ty, mice) >= 0.3;
    };
    return walkTo(forageSpot, r_, AnimalForage);
  }

  void restOrWander() {
    if (a_.state == AnimalRest && ctx_.nextRandom() < 0.7) return;
    // The target lies up to half the search range to either side: with a range of 10 tiles and a
    // draw of 0.75 it is 20 columns to the right. Any row will do, within one column of it.
    const int target = cx_ + int((2.0 * ctx_.nextRandom() - 1.0) * r_ * 8 * 0.5);
    if (!walkTo([&](int x, int) { return std::abs(x - target) <= 1; }, r_, AnimalRest)) a_.state = AnimalRest;
  }

  WalkerContext<World, Hooks>& ctx_;
  World& cells_;
  Animal& a_;
  const WalkerParams& p_;
  const AnimalKindParams& kind_;
  // r_ is initialised from p_, so it has to stay declared after it.
  const int cx_, cy_, r_;
  double thirst_ = 0.0;
  bool adult_ = false;
};

template <CellAccess World, class Hooks>
void WalkerThink(WalkerContext<World, Hooks>& ctx, Animal& a) {
  WalkerDecision<World, Hooks>(ctx, a).think();
}

}  // namespace tn
