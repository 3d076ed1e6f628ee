// The animal report of the console ("animals", "animals list"), written against the cell-access
// contract: counts by kind, species and state, what the land carries, the counters since the start,
// and on request the meadow and a line or two per animal. It changes nothing.
//
// Hooks: countBirdTrees(), birdIsHeld(bird) of the birds. The water quality comes with the cells; the
// meadow, the soil moisture and the grazing maps come from the walkers' view of the world.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "animals/AnimalStores.h"
#include "animals/fish/FishCensus.h"
#include "animals/walkers/WalkerTerrain.h"
#include "animals/walkers/WalkerWorld.h"
#include "world/core/TimeUnits.h"

namespace tn {

// Appends one formatted piece, cut at 383 characters.
inline void AppendPiece(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void AppendPiece(std::string& out, const char* format, ...) {
  char piece[384];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, not what fitted: for 500
  // characters n is 500 and 383 are appended. A negative n is a formatting error and appends
  // nothing.
  if (n > 0) out.append(piece, size_t(std::min(n, int(sizeof piece) - 1)));
}

template <FishCellAccess World, class Hooks>
std::string AnimalReport(World& cells, const WalkerGround& ground, Hooks& hooks, bool list) {
  // One pass over the animals collects the tallies, and the summary lines are then printed from
  // them and from the running counters. The meadow table and the lines per animal are built only
  // when list is set; there each fish inside the grid costs another pass over all animals.
  AnimalPopulation& pop = ground.pop;
  const AnimalFields& store = AnimalStores::of(pop);
  const std::vector<Animal>& animals = pop.members();
  // The array sizes, the clamps in the switch below and the words in the printed lines belong
  // together: a further bird or mouse species needs a change in all three, or it is counted under
  // the last one.
  long birds[4] = {}, fish[5] = {}, mice[3] = {}, fieldHares = 0, rabbits = 0, deer = 0, foxes = 0;
  long young[AnimalKindCount] = {}, homes[AnimalKindCount] = {}, states[AnimalStateCount] = {};
  long stranded = 0, seeds = 0;
  double water = 0.0;
  for (const Animal& a : animals) {
    // The clamped kind indexes the arrays young and homes, so a kind out of range cannot write
    // beyond them.
    const int kind = std::clamp(a.kind, 0, AnimalKindCount - 1);
    switch (kind) {
      case AnimalBird: ++birds[std::clamp(a.variant, 0, 3)]; break;
      case AnimalFish: ++fish[ClampFishSpecies(a.variant)]; break;
      case AnimalMouse: ++mice[std::clamp(a.variant, 0, 2)]; break;
      // Variant 1 is a rabbit; any other value counts as a field hare.
      case AnimalHare: ++(a.variant == 1 ? rabbits : fieldHares); break;
      case AnimalDeer: ++deer; break;
      default: ++foxes; break;
    }
    if (a.age < AdultAge(kind)) ++young[kind];
    // A home of -1 means none, and column 0 is a valid home, hence >= 0.
    if (a.homeX >= 0) ++homes[kind];
    if (kind == AnimalFish && a.state == AnimalStranded) ++stranded;
    ++states[std::clamp(a.state, 0, AnimalStateCount - 1)];
    if (a.seedAmount > 0.0) ++seeds;
    // The same sum as totalWater(), gathered here to save a second pass.
    water += a.water + a.seedAmount;
  }
  // The land's carrying numbers below come from this tile count by integer division plus 2. With
  // 100 surface tiles that is 18 mice, 9 hares, 12 rabbits, 3 deer and 3 foxes; with none it is
  // still 2 of each.
  const long n = ground.surfaceTileCount();
  // One and a half birds per tree, rounded down, plus 2: five trees give 7 + 2 = 9.
  const long birdsCarried = long(int(1.5 * hooks.countBirdTrees()) + 2);
  // Widens the 32-bit counters to long, which the %ld of the format strings requires.
  auto counter = [&pop](AnimalCounter c) { return long(pop.counter(c)); };
  using C = AnimalCounter;

  std::string out;
  AppendPiece(out,
              "Animals: %zu of at most %d (limit hit %ld times), water %.3f, immigration %s, birds the trees carry: "
              "%ld\n",
              animals.size(), int(AnimalPopulation::MaxAnimals), counter(C::LimitHit), water,
              store.immigrationOn ? "on" : "off", birdsCarried);
  AppendPiece(out, "Birds: %ld blackbird, %ld blue tit, %ld robin, %ld sparrow; %ld young, %ld nests, %ld carry a seed\n",
              birds[0], birds[1], birds[2], birds[3], young[AnimalBird], homes[AnimalBird], seeds);
  // The line is a single piece and so has to stay within AppendPiece's limit; anything beyond it,
  // the closing newline included, would be lost.
  AppendPiece(out,
              "Fish: %ld roach, %ld perch, %ld carp, %ld stickleback, %ld pike; %ld young, %ld spawn, %ld stranded, %zu "
              "chunks grazed; %ld strikes, %ld caught, %ld fled, %ld hid; spawned %ld, %ld swims to a mate, %ld prey "
              "pairs to pikes\n",
              fish[0], fish[1], fish[2], fish[3], fish[4], young[AnimalFish], homes[AnimalFish], stranded,
              store.fishGrazing.size(), counter(C::FishStrikes), counter(C::FishCaught),
              counter(C::FishFled), counter(C::FishHid), counter(C::SpawnLaid), counter(C::FishToMate),
              counter(C::PreyPairsToPikes));
  AppendPiece(out, "Mice: %ld wood mouse, %ld field vole, %ld bank vole; %ld young, %ld burrows, %zu tiles grazed, carry %ld\n",
              mice[0], mice[1], mice[2], young[AnimalMouse], homes[AnimalMouse], store.mouseGrazing.size(), n / 6 + 2);
  AppendPiece(out,
              "Hares: %ld field hares, %ld rabbits, %ld young; deer: %ld, %ld fawns; carry %ld hares, %ld rabbits, %ld "
              "deer; the grazers take %.0f%% of the meadow, %zu tiles grazed\n",
              fieldHares, rabbits, young[AnimalHare], deer, young[AnimalDeer], n / 14 + 2, n / 10 + 2, n / 60 + 2,
              100.0 * ground.meadowLoad(nullptr), store.meadowGrazing.size());
  AppendPiece(out, "Foxes: %ld, %ld cubs, %ld dens; carry %ld; %ld pounces, %ld caught\n", foxes, young[AnimalFox],
              homes[AnimalFox], n / 80 + 2, counter(C::FoxPounces), counter(C::CaughtByFox));
  // The words follow the state numbers from 0 to 11, so a change in the order of the states must
  // be repeated here.
  AppendPiece(out,
              "States: %ld rest, %ld fly, %ld forage, %ld drink, %ld sleep, %ld brood, %ld peck, %ld leave, %ld swim, %ld "
              "stranded, %ld walk, %ld pounce\n",
              states[0], states[1], states[2], states[3], states[4], states[5], states[6], states[7], states[8],
              states[9], states[10], states[11]);
  // Stranded is here a total since the start, whereas the fish line counts the fish that are in
  // the stranded state now.
  AppendPiece(out,
              "Since start: %ld born, %ld placed, %ld immigrated, %ld emigrated; died: %ld age, %ld thirst, %ld hunger, "
              "%ld crushed, %ld cold, %ld stranded, %ld drowned, %ld eaten, %ld oxygen\n",
              counter(C::Born), counter(C::Placed), counter(C::Immigrated), counter(C::Emigrated),
              counter(C::DiedOfAge), counter(C::DiedOfThirst), counter(C::DiedOfHunger), counter(C::Crushed),
              counter(C::DiedOfCold), counter(C::Stranded), counter(C::Drowned), counter(C::Eaten),
              counter(C::OxygenLack));
  static const char* const kindWords[AnimalKindCount] = {"birds", "fish", "mice", "hares", "deer", "foxes"};
  out += "Deaths (age/thirst/hunger/drowned/eaten/other):";
  for (int k = 0; k < AnimalKindCount; ++k) {
    // The six causes of a kind are consecutive counters beginning at c, and their order has to
    // match the heading above.
    const C c = KindDeathCounter(k, 0);
    AppendPiece(out, "%s %s %ld/%ld/%ld/%ld/%ld/%ld", k == 0 ? "" : ";", kindWords[k], counter(c), counter(c + 1),
                counter(c + 2), counter(c + 3), counter(c + 4), counter(c + 5));
  }
  out += "\n";
  out += "Fish per kind (deaths age/thirst/hunger/drowned/eaten/other, spawned, hatched, broods without room, decisions "
         "not to spawn for the brake):";
  for (int s = 0; s < FishSpeciesCount; ++s) {
    // Deaths are laid out as in the line per kind, with six counters in a row for each species.
    // The four counters after them are single blocks indexed by the species number.
    const C c = FishSpeciesDeathCounter(s, 0);
    AppendPiece(out, "%s %s %ld/%ld/%ld/%ld/%ld/%ld, %ld, %ld, %ld, %ld", s == 0 ? "" : ";", FishSpeciesEnglishWord[s],
                counter(c), counter(c + 1), counter(c + 2), counter(c + 3), counter(c + 4), counter(c + 5),
                counter(C::FishSpawned + s), counter(C::FishHatched + s), counter(C::FishNoRoom + s),
                counter(C::FishBrakeRefused + s));
  }
  out += "\n";
  AppendPiece(out,
              "Food: %ld berries, %ld seeds eaten, %ld seeds dropped; landed in the air: %ld; birds drink: %ld at the "
              "bank, %ld in a puddle, %ld snow\n",
              counter(C::BerriesEaten), counter(C::SeedsEaten), counter(C::SeedsDropped), counter(C::LandedInTheAir),
              counter(C::DrankAtTheBank), counter(C::DrankInAPuddle), counter(C::DrankSnow));
  AppendPiece(out, "Moves: %ld roamed far, %ld followed the flock, %ld left an empty crown, %ld new perches on arrival\n",
              counter(C::RoamedFar), counter(C::FollowedTheFlock), counter(C::LeftAnEmptyCrown),
              counter(C::NewPerches));
  AppendPiece(out,
              "Spawn: %ld laid, %ld lost; %ld broods into a full land; burrows: %ld dug, fled from water: %ld, scared: "
              "%ld; browsed: %ld bites, %ld seedlings; %ld treks to water\n",
              counter(C::SpawnLaid), counter(C::SpawnLost), counter(C::BroodsIntoFullLand), counter(C::BurrowsDug),
              counter(C::FledFromWater), counter(C::Scared), counter(C::BrowseBites), counter(C::SeedlingsBrowsed),
              counter(C::TreksToWater));
  if (!list) return out;

  out += "Meadow (tile x/y soil grass% mice%):";
  // surfaceTiles holds indices into soilTiles, not tiles.
  for (size_t i = 0; i < ground.surfaceTiles.size(); ++i) {
    const SoilTile& tile = ground.soilTiles[size_t(ground.surfaceTiles[i])];
    const int tx = tile.tileX, ty = tile.tileY;
    // A new line every 12 tiles, the first included, so the heading stands alone.
    if (i % 12 == 0) out += "\n ";
    // Grazing levels are printed as the percentage left: an untouched tile shows 100, one grazed
    // to 0.85 shows 85.
    AppendPiece(out, " %d/%d %.1f %.0f %.0f", tx, ty, ground.soilMoistureAt(tx, ty),
                100.0 * ground.grazingLevel(tx, ty, false), 100.0 * ground.grazingLevel(tx, ty, true));
  }
  out += "\n";

  FishWater<World> fishWater(cells, pop);
  // The regions of connected water are built once per fish tile for the whole report.
  FishCensus<World> census(fishWater, animals, true);
  for (size_t i = 0; i < animals.size(); ++i) {
    const Animal& a = animals[i];
    // floor rather than a plain cast, because a bird may be up to 2 cells beyond the left edge: x
    // = -0.5 must give column -1, while a cast would give 0 and count it as inside.
    const int col = int(std::floor(a.x)), r = int(std::floor(a.y));
    // Row 0 counts as outside because the cell above, r - 1, is read as well. Animals that are not
    // inside show -1 for both cell kinds.
    const bool inside = r >= 1 && col >= 0 && col < cells.gridWidth() && r < cells.gridHeight();
    const int kindHere = inside ? int(cells.cellKind(col, r)) : -1;
    const int above = inside ? int(cells.cellKind(col, r - 1)) : -1;
    // What holds an animal depends on its kind: a fish needs a swimmable cell, a walker a place
    // where its body height can stand, and a perched bird is judged by the hooks. A bird that is
    // flying or leaving needs no hold and shows a dash.
    const char* held;
    if (a.kind == AnimalFish) held = fishWater.isSwimmable(col, r) ? "water" : "dry";
    else if (a.kind == AnimalBird) held = a.state == AnimalFly || a.state == AnimalLeave ? "-" : hooks.birdIsHeld(a) ? "yes" : "no";
    else held = CanStand(cells, col, r, WalkerParamsOf(a).bodyHeight, 0.3f) ? "ground" : "no";
    AppendPiece(out,
                "#%zu %s%s at %.1f/%.1f (tile %d/%d) %s goal %s to %.1f/%.1f fly %d, water %.3f, energy %.2f, ground "
                "%d/%d, held %s, nest %d/%d\n",
                i, AnimalSpeciesName(a.kind, a.variant), a.female ? " f" : " m", a.x, a.y, col / 8, r / 8,
                AnimalStateGermanWord[std::clamp(a.state, 0, AnimalStateCount - 1)],
                AnimalStateGermanWord[std::clamp(a.nextState, 0, AnimalStateCount - 1)], a.goalX, a.goalY, int(a.steps),
                a.water, a.food, kindHere, above, held, int(a.homeX), int(a.homeY));
    // The detail line reads cell and tile values at this position, so an animal outside the grid
    // gets only its first line.
    if (!inside) continue;
    if (a.kind == AnimalFish) {
      const int s = ClampFishSpecies(a.variant);
      // Stays -1, and is printed so, when no living adult of the same species and the other sex
      // exists.
      double mate = -1.0;
      for (const Animal& b : animals) {
        if (b.dead || b.kind != AnimalFish || ClampFishSpecies(b.variant) != s || b.female == a.female ||
            b.age < FishAdultAge) {
          continue;
        }
        // Distance is the larger of the two axis distances: a mate 3 columns and 5 rows away is 5
        // cells off.
        const double d = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        if (mate < 0.0 || d < mate) mate = d;
      }
      const float t = cells.temperature(col, r);
      // oxygenLack is shown in hours of 5000 each, so 15000 reads as 3.0 of 3 hours. A species of
      // -1 asks the census for fish of any species. The first counts reach 12 cells, those after
      // "where a pike hunts" 96.
      AppendPiece(out,
                  "    oxygen %.3f, lack %.1f of %.0f hours, age %.1f days%s, water %.1f C%s, mate %.0f cells, fish around "
                  "%d (own %d, prey %d; where a pike hunts %d of its kind, prey %d, grown %d) in %d water cells, lake "
                  "room %ld (own kind %ld), spawned year %d\n",
                  cells.oxygenLevel(col, r), a.oxygenLack / 5000.0, 3.0, a.age / DayUnits,
                  a.age < FishAdultAge ? " (young)" : "", t == -1000.0f ? -1.0 : double(t),
                  cells.tooColdForFish(col, r) ? " (cold)" : "", mate, census.fishInReach(a, -1, 12),
                  census.fishInReach(a, s, 12), census.preyInReach(a, 12, false), census.fishInReach(a, s, 96),
                  census.preyInReach(a, 96, false), census.preyInReach(a, 96, true),
                  fishWater.waterCellsAround(a.x, a.y), long(census.lakeRoom(a, -1)), long(census.lakeRoom(a, s)),
                  int(a.breedPeriod));
    } else if (a.kind != AnimalBird) {
      // The tile is taken from the row below the animal, the ground it stands on: from row 15 the
      // food comes from tile row 16 / 8 = 2, although the line above prints tile row 1.
      const int tx = col / 8, ty = (r + 1) / 8;
      // Mice have a grazing map of their own; the other walkers, foxes included, are shown the
      // meadow's level.
      const double food = ground.grazingLevel(tx, ty, a.kind == AnimalMouse);
      AppendPiece(out, "    food here %.2f, soil %.2f, age %.1f days\n", food, ground.soilMoistureAt(tx, ty),
                  a.age / DayUnits);
    }
  }
  return out;
}

}  // namespace tn
