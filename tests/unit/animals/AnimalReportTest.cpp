// The animal report on a small fixed world: the short form's 13 lines, the meadow table and the
// lines per animal of the long form, exact to the character.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StateAccess.h"
#include "animals/AnimalReport.h"
#include "walkers/WalkerFixture.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::FakeCells;

using tn::test::WalkerWorld;

// Gives the report the answers about trees that the animals' own state does not hold. The tests
// set birdTrees directly: 3 trees are reported as 6 birds carried, while 0 trees still give 2.
struct ReportHooks {
  int birdTrees = 0;
  int countBirdTrees() const { return birdTrees; }
  // The answer is yes for each bird, yet the flying bird at x -1.5 in the full report is printed
  // with "held -".
  bool birdIsHeld(const Animal&) const { return true; }
};

// Adjacent literals join into one string, so only a "\n" ends a report line and the breaks in the
// source mean nothing. A new report line changes this text, the expected text of the full report
// and the count of 13.
const char* const kEmptyReport =
    "Animals: 0 of at most 2000 (limit hit 0 times), water 0.000, immigration on, birds the trees carry: 2\n"
    "Birds: 0 blackbird, 0 blue tit, 0 robin, 0 sparrow; 0 young, 0 nests, 0 carry a seed\n"
    "Fish: 0 roach, 0 perch, 0 carp, 0 stickleback, 0 pike; 0 young, 0 spawn, 0 stranded, 0 chunks grazed; 0 strikes, "
    "0 caught, 0 fled, 0 hid; spawned 0, 0 swims to a mate, 0 prey pairs to pikes\n"
    "Mice: 0 wood mouse, 0 field vole, 0 bank vole; 0 young, 0 burrows, 0 tiles grazed, carry 2\n"
    "Hares: 0 field hares, 0 rabbits, 0 young; deer: 0, 0 fawns; carry 2 hares, 2 rabbits, 2 deer; the grazers take 0% "
    "of the meadow, 0 tiles grazed\n"
    "Foxes: 0, 0 cubs, 0 dens; carry 2; 0 pounces, 0 caught\n"
    "States: 0 rest, 0 fly, 0 forage, 0 drink, 0 sleep, 0 brood, 0 peck, 0 leave, 0 swim, 0 stranded, 0 walk, 0 pounce\n"
    "Since start: 0 born, 0 placed, 0 immigrated, 0 emigrated; died: 0 age, 0 thirst, 0 hunger, 0 crushed, 0 cold, 0 "
    "stranded, 0 drowned, 0 eaten, 0 oxygen\n"
    "Deaths (age/thirst/hunger/drowned/eaten/other): birds 0/0/0/0/0/0; fish 0/0/0/0/0/0; mice 0/0/0/0/0/0; hares "
    "0/0/0/0/0/0; deer 0/0/0/0/0/0; foxes 0/0/0/0/0/0\n"
    "Fish per kind (deaths age/thirst/hunger/drowned/eaten/other, spawned, hatched, broods without room, decisions not "
    "to spawn for the brake): roach 0/0/0/0/0/0, 0, 0, 0, 0; perch 0/0/0/0/0/0, 0, 0, 0, 0; carp 0/0/0/0/0/0, 0, 0, 0, "
    "0; stickleback 0/0/0/0/0/0, 0, 0, 0, 0; pike 0/0/0/0/0/0, 0, 0, 0, 0\n"
    "Food: 0 berries, 0 seeds eaten, 0 seeds dropped; landed in the air: 0; birds drink: 0 at the bank, 0 in a puddle, 0 "
    "snow\n"
    "Moves: 0 roamed far, 0 followed the flock, 0 left an empty crown, 0 new perches on arrival\n"
    "Spawn: 0 laid, 0 lost; 0 broods into a full land; burrows: 0 dug, fled from water: 0, scared: 0; browsed: 0 bites, "
    "0 seedlings; 0 treks to water\n";

}  // namespace

TEST(AnimalReport, WithoutAnimalsThe13LinesCountNothing) {
  WalkerWorld w(64, 64);
  ReportHooks hooks;
  const std::string text = tn::AnimalReport(w.cells, w.view(), hooks, false);
  // The last argument chooses the form: false gives the short one, true adds the meadow table and
  // the lines per animal after it.
  EXPECT_EQ(text, kEmptyReport);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  // Without surface soil the meadow table is its title alone.
  EXPECT_EQ(tn::AnimalReport(w.cells, w.view(), hooks, true),
            std::string(kEmptyReport) + "Meadow (tile x/y soil grass% mice%):\n");
}

TEST(AnimalReport, ASmallWorldInFull) {
  WalkerWorld w(64, 64);
  tn::test::FakeCells& cells = w.cells;
  AnimalPopulation& pop = w.pop;
  for (int y = 24; y < 48; ++y) {
    // Fills rows 24 to 47 across the whole width with water. These 24 x 64 = 1536 cells are the
    // water count printed for both fish.
    for (int x = 0; x < 64; ++x) cells.masses[cells.at(x, y)] = 1.0f;
  }
  // A solid floor right below the water. The male's nest at row 47 lies just above it.
  for (int x = 0; x < 64; ++x) cells.closed.insert({x, 48});
  // This is the cell of the first roach, at 20.25/30.5. The value lies halfway between two printed
  // digits and comes out as 12.2. The male's cell keeps the fake's own -1.0.
  cells.temperatures[cells.at(20, 30)] = 12.25f;
  cells.oxygen = 0.75;
  AnimalsOf(pop).immigrationOn = 0;
  AnimalsOf(pop).counters[AnimalCounter::LimitHit] = 3;
  AnimalsOf(pop).counters[AnimalCounter::Born] = 5;
  // Deaths are stored as six columns for each kind, so the index is 6 x kind + column. This one
  // appears as the fifth number of the fish row, 0/0/0/0/2/0.
  AnimalsOf(pop).counters[AnimalCounter::KindDeaths + 6 * AnimalFish + DeathColumnEaten] = 2;
  // The table per fish species has the same six columns but is separate: the pike's death by age
  // does not show up in the fish row above, because the report prints both as stored.
  AnimalsOf(pop).counters[AnimalCounter::FishSpeciesDeaths + 6 * FishPike + DeathColumnAge] = 1;
  AnimalsOf(pop).counters[AnimalCounter::FishHatched + FishRoach] = 4;
  // One entry above zero is reported as one grazed chunk, whatever its size.
  AnimalsOf(pop).fishGrazing[9] = 0.5;
  // Tiles are 8 cells wide, so this world has 8 in a row and the index is x + 8 x y: tile 1/5. Its
  // 0.42 is printed as 42 percent grass, and it is the one grazed tile.
  AnimalsOf(pop).meadowGrazing[1 + 5 * 8] = 0.42;
  ReportHooks hooks;
  // Chosen above zero so that the bird line shows 6 instead of the lowest value, 2.
  hooks.birdTrees = 3;
  // Thirteen tiles fill row 5 and the first five of row 6. The table puts twelve on a line, so the
  // last one, 4/6, tests the line break. Tiles with 0.0 soil are listed too, and 0.25 is printed
  // as 0.2.
  for (int i = 0; i < 13; ++i) w.soil(i % 8, 5 + i / 8, i % 8 == 1 ? 0.25 : 0.0);

  Animal roach;
  roach.kind = AnimalFish, roach.variant = FishRoach, roach.female = 1;
  roach.x = 20.25, roach.y = 30.5, roach.goalX = 22.0, roach.goalY = 31.0;
  roach.state = AnimalSwim, roach.nextState = AnimalRest, roach.steps = 7;
  // The long form converts these times with 120000 units to a day and 5000 to an hour: age 360000
  // is 3.0 days and a lack of 2500 is 0.5 hours.
  roach.water = 0.3, roach.food = 0.875, roach.age = 360000.0, roach.oxygenLack = 2500.0, roach.breedPeriod = 1;
  AnimalsOf(pop).animals.push_back(roach);
  // The copy keeps the state, goal, water and lack of oxygen of the first fish. At one day old he
  // is counted as young, and his nest is the one spawn in the fish line.
  Animal male = roach;
  male.female = 0, male.x = 30.5, male.y = 26.5, male.age = DayUnits, male.homeX = 30, male.homeY = 47;
  AnimalsOf(pop).animals.push_back(male);
  Animal mouse;
  // The height 0.99 is printed as 1.0 although the mouse is in row 0. At 60000 it has half its
  // adult age and counts as young.
  mouse.kind = AnimalMouse, mouse.variant = 2, mouse.x = 5.5, mouse.y = 0.99, mouse.water = 0.1, mouse.age = 60000.0;
  AnimalsOf(pop).animals.push_back(mouse);
  Animal bird;
  // Variant 9 lies beyond the four species and is counted and named as the last, the sparrow. The
  // bird is outside the left edge, where its tile is still given as 0/0.
  bird.kind = AnimalBird, bird.variant = 9, bird.x = -1.5, bird.y = 4.0, bird.state = AnimalFly;
  // The carried seed is part of the total water: 0.3 + 0.3 + 0.1 + 0.2 + 0.5 = 1.4.
  bird.seedAmount = 0.5, bird.water = 0.2, bird.age = 400000.0;
  AnimalsOf(pop).animals.push_back(bird);

  // The numbers #0 to #3 follow the order in which the animals were added. Fish get a second line
  // about their water and company. These lines name species and states in German, while the totals
  // use English.
  const std::string text = tn::AnimalReport(cells, w.view(), hooks, true);
  const std::string expected =
      "Animals: 4 of at most 2000 (limit hit 3 times), water 1.400, immigration off, birds the trees carry: 6\n"
      "Birds: 0 blackbird, 0 blue tit, 0 robin, 1 sparrow; 0 young, 0 nests, 1 carry a seed\n"
      "Fish: 2 roach, 0 perch, 0 carp, 0 stickleback, 0 pike; 1 young, 1 spawn, 0 stranded, 1 chunks grazed; 0 strikes, "
      "0 caught, 0 fled, 0 hid; spawned 0, 0 swims to a mate, 0 prey pairs to pikes\n"
      "Mice: 0 wood mouse, 0 field vole, 1 bank vole; 1 young, 0 burrows, 0 tiles grazed, carry 4\n"
      "Hares: 0 field hares, 0 rabbits, 0 young; deer: 0, 0 fawns; carry 2 hares, 3 rabbits, 2 deer; the grazers take "
      "0% of the meadow, 1 tiles grazed\n"
      "Foxes: 0, 0 cubs, 0 dens; carry 2; 0 pounces, 0 caught\n"
      "States: 1 rest, 1 fly, 0 forage, 0 drink, 0 sleep, 0 brood, 0 peck, 0 leave, 2 swim, 0 stranded, 0 walk, 0 "
      "pounce\n"
      "Since start: 5 born, 0 placed, 0 immigrated, 0 emigrated; died: 0 age, 0 thirst, 0 hunger, 0 crushed, 0 cold, 0 "
      "stranded, 0 drowned, 0 eaten, 0 oxygen\n"
      "Deaths (age/thirst/hunger/drowned/eaten/other): birds 0/0/0/0/0/0; fish 0/0/0/0/2/0; mice 0/0/0/0/0/0; hares "
      "0/0/0/0/0/0; deer 0/0/0/0/0/0; foxes 0/0/0/0/0/0\n"
      "Fish per kind (deaths age/thirst/hunger/drowned/eaten/other, spawned, hatched, broods without room, decisions "
      "not to spawn for the brake): roach 0/0/0/0/0/0, 0, 4, 0, 0; perch 0/0/0/0/0/0, 0, 0, 0, 0; carp 0/0/0/0/0/0, 0, "
      "0, 0, 0; stickleback 0/0/0/0/0/0, 0, 0, 0, 0; pike 1/0/0/0/0/0, 0, 0, 0, 0\n"
      "Food: 0 berries, 0 seeds eaten, 0 seeds dropped; landed in the air: 0; birds drink: 0 at the bank, 0 in a "
      "puddle, 0 snow\n"
      "Moves: 0 roamed far, 0 followed the flock, 0 left an empty crown, 0 new perches on arrival\n"
      "Spawn: 0 laid, 0 lost; 0 broods into a full land; burrows: 0 dug, fled from water: 0, scared: 0; browsed: 0 "
      "bites, 0 seedlings; 0 treks to water\n"
      "Meadow (tile x/y soil grass% mice%):\n"
      "  0/5 0.0 100 100 1/5 0.2 42 100 2/5 0.0 100 100 3/5 0.0 100 100 4/5 0.0 100 100 5/5 0.0 100 100 6/5 0.0 100 "
      "100 7/5 0.0 100 100 0/6 0.0 100 100 1/6 0.2 100 100 2/6 0.0 100 100 3/6 0.0 100 100\n"
      "  4/6 0.0 100 100\n"
      "#0 Rotauge f at 20.2/30.5 (tile 2/3) schwimmt goal rastet to 22.0/31.0 fly 7, water 0.300, energy 0.88, ground "
      "0/0, held water, nest -1/-1\n"
      "    oxygen 0.750, lack 0.5 of 3 hours, age 3.0 days, water 12.2 C, mate -1 cells, fish around 2 (own 2, prey 0; "
      "where a pike hunts 2 of its kind, prey 0, grown 0) in 1536 water cells, lake room 22 (own kind 10), spawned "
      "year 1\n"
      "#1 Rotauge m at 30.5/26.5 (tile 3/3) schwimmt goal rastet to 22.0/31.0 fly 7, water 0.300, energy 0.88, ground "
      "0/0, held water, nest 30/47\n"
      "    oxygen 0.750, lack 0.5 of 3 hours, age 1.0 days (young), water -1.0 C, mate 10 cells, fish around 2 (own 2, "
      "prey 0; where a pike hunts 2 of its kind, prey 0, grown 0) in 1536 water cells, lake room 22 (own kind 10), "
      "spawned year 1\n"
      "#2 Rötelmaus m at 5.5/1.0 (tile 0/0) rastet goal rastet to 0.0/0.0 fly 0, water 0.100, energy 1.00, ground "
      "-1/-1, held no, nest -1/-1\n"
      "#3 Spatz m at -1.5/4.0 (tile 0/0) fliegt goal rastet to 0.0/0.0 fly 0, water 0.200, energy 1.00, ground -1/-1, "
      "held -, nest -1/-1\n";
  EXPECT_EQ(text, expected);
}
