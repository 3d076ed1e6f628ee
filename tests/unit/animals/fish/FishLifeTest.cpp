// The tick of a fish on the fake lake: stranding and its death at 6000 units, falling, ice and ground,
// oxygen, eggs, the catch chances of a strike, the end of a pursuit, and a tick that ends with death.
#include <gtest/gtest.h>

#include "FishTestWorld.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

using fishtest::Lake;
using fishtest::Values;

// Calls fishTick by hand on chosen fish in a small lake, so the others stay exactly where they
// were put and age stands still unless a test sets it. Values supplies the step and the light,
// while the hooks supply oxygen and record vapour and causes of death. A killed fish is only
// marked dead and stays in the list, so a test can go on reading it through its reference. Those
// references hold because the lake reserves room for 64 fish; adding more would leave them
// dangling.
TEST(FishLife, AStrandedFishDiesAfter6000UnitsAndDriesIntoTheAir) {
  Lake lake;
  for (int x = 0; x < 64; ++x) {
    for (int y = 16; y < 48; ++y) lake.cells.masses[lake.cells.at(x, y)] = 0.0f;
  }
  Animal& fish = lake.add(FishRoach, 20.5, 47.5);  // on the ground of a drained lake
  const double water = fish.water;
  auto life = lake.life();
  for (int tick = 1; tick <= 5; ++tick) {
    // thirstTime counts the stranded time: five ticks of 1000 units bring it to 5000, which the
    // fish survives.
    life.fishTick(fish, Values(1000.0));
    ASSERT_FALSE(fish.dead) << tick;
    EXPECT_EQ(fish.thirstTime, 1000.0 * tick);
    EXPECT_EQ(fish.state, AnimalStranded);
  }
  // The fish dries at 0.3 per 60000 units, which is 0.005 a tick and 0.025 after five.
  EXPECT_NEAR(water - fish.water, 5 * 0.3 / 60000.0 * 1000.0, 1e-15);
  // The lost water goes to the vapour column above the fish: 20.5 / 8 rounds down to column 2.
  EXPECT_NEAR(fish.water + lake.hooks.vapour[2], water, 1e-16);
  // The sixth tick reaches exactly 6000, so the limit itself already kills.
  life.fishTick(fish, Values(1000.0));
  EXPECT_TRUE(fish.dead);
  EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::Stranded});
}

TEST(FishLife, AStrandedFishFallsUntilGroundOrWater) {
  Lake lake;
  for (int x = 0; x < 64; ++x) {
    // Rows 16 to 39 are emptied and the water now starts at row 40, which leaves the fish hanging
    // in the air.
    for (int y = 16; y < 40; ++y) lake.cells.masses[lake.cells.at(x, y)] = 0.0f;
  }
  Animal& fish = lake.add(FishRoach, 20.5, 30.5);
  fish.vy = 1.48;
  auto life = lake.life();
  life.fishTick(fish, Values(10.0));
  // The fall speeds up from 1.48 but is capped at 1.5 cells a tick, and the fish moves by that
  // speed once per tick, not once per time unit: 30.5 + 1.5 = 32.
  EXPECT_EQ(fish.vy, 1.5);
  EXPECT_EQ(fish.y, 32.0);
  life.fishTick(fish, Values(10.0));
  life.fishTick(fish, Values(10.0));
  life.fishTick(fish, Values(10.0));
  life.fishTick(fish, Values(10.0));
  // Four more ticks at full speed add 4 x 1.5 = 6 rows.
  EXPECT_EQ(fish.y, 38.0);
  life.fishTick(fish, Values(10.0));
  EXPECT_EQ(fish.y, 39.5);
  life.fishTick(fish, Values(10.0));
  // A full step would end at 41.0, inside the water; the fall is cut off at the top edge of row 40
  // instead.
  EXPECT_EQ(fish.y, 40.0);  // the first water cell stops the fall
  EXPECT_EQ(fish.vy, 0.0);
  life.fishTick(fish, Values(10.0));
  EXPECT_NE(fish.state, AnimalStranded);  // back in water it rests and decides at once
  // The stranded time starts over once the fish is back in water, so a later stranding gets the
  // full 6000 units again.
  EXPECT_EQ(fish.thirstTime, 0.0);
}

TEST(FishLife, IceAndGroundAroundAFish) {
  struct Case {
    int iceRows;       // frozen rows from the fish's row down
    bool groundBelow;  // ground right under the ice
    bool dies;
    // From row 20 the fish gets below six frozen rows, to row 26, but not below seven; ground
    // under the ice blocks the way even when the ice is thin. The y of a dying case is not
    // checked.
    double y;
  } cases[] = {{1, false, false, 21.5}, {6, false, false, 26.5}, {7, false, true, 0}, {2, true, true, 0}};
  for (const Case& c : cases) {
    Lake lake;
    for (int y = 20; y < 20 + c.iceRows; ++y) lake.cells.setKind(10, y, 2);
    if (c.groundBelow) lake.cells.closed.insert({10, 20 + c.iceRows});
    Animal& fish = lake.add(FishCarp, 10.5, 20.5);
    lake.life().fishTick(fish, Values(1.0));
    EXPECT_EQ(fish.dead != 0, c.dies) << c.iceRows;
    if (c.dies) EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::DiedOfCold});
    else EXPECT_EQ(std::floor(fish.y) + 0.5, c.y);
  }
  // Ground: lifted to the first open cell within 32 rows, even into air; with none crushed.
  Lake lake;
  for (int y = 0; y <= 45; ++y) lake.cells.closed.insert({30, y});
  // Row 13 is the only opening in the column, exactly 32 rows above the lower fish and so at the
  // limit of the search; it lies in the air, as the water starts at row 16.
  lake.cells.closed.erase({30, 13});
  Animal& lifted = lake.add(FishRoach, 30.5, 45.5);
  // This fish has the opening right below it, but the search only goes up, where rows 0 to 11 are
  // all closed.
  Animal& crushed = lake.add(FishRoach, 30.5, 12.5);
  auto life = lake.life();
  life.fishTick(lifted, Values(1.0));
  life.fishTick(crushed, Values(1.0));
  EXPECT_FALSE(lifted.dead);
  EXPECT_EQ(lifted.y, 13.5);
  EXPECT_TRUE(crushed.dead);
  EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::Crushed});
}

TEST(FishLife, LackOfOxygenLiftsTheFishAndKillsItAfterThreeHours) {
  Lake lake;
  Animal& fish = lake.add(FishRoach, 20.5, 30.5);
  // A long countdown keeps the fish from deciding anything, so only the lack of oxygen can move
  // it.
  fish.thinkCountdown = 1000;
  lake.hooks.oxygenLevel = 0.1;
  auto life = lake.life();
  life.fishTick(fish, Values(100.0));
  // At a level of 0.1 only 75 of the 100 units count as lack; at level 0 further down every unit
  // counts.
  EXPECT_EQ(fish.oxygenLack, 75.0);
  // The fish rises by 0.05 in the tick; y grows downwards, so rising makes it smaller.
  EXPECT_DOUBLE_EQ(fish.y, 30.45);
  lake.hooks.oxygenLevel = 0.5;
  life.fishTick(fish, Values(60.0));
  // With enough oxygen the lack goes down by one per unit, 75 - 60 = 15, and is not wiped out at
  // once.
  EXPECT_EQ(fish.oxygenLack, 15.0);
  lake.hooks.oxygenLevel = 0.0;
  fish.oxygenLack = 14900.0;
  // This brings the lack to 14999, one short of the limit; the next unit makes it 15000 and kills.
  life.fishTick(fish, Values(99.0));
  EXPECT_FALSE(fish.dead);
  life.fishTick(fish, Values(1.0));
  EXPECT_TRUE(fish.dead);
  EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::OxygenLack});
}

TEST(FishLife, ADyingMotherHatchesNothingAndDoesNotMove) {
  Lake lake;
  Animal& mother = lake.add(FishRoach, 20.5, 30.5);
  mother.female = 1;
  mother.homeX = 20, mother.homeY = 46;
  // The eggs would be due at 120000, within this tick, so an empty brood can only come from the
  // death being handled first.
  mother.breedTime = 119999.0;
  // With this speed a living fish would drift, so an unchanged x shows that the tick ended before
  // the move.
  mother.vx = 0.1;
  // fishTick does not advance the age itself, so the mother is put right at her lifespan.
  mother.age = mother.lifespan();
  lake.life().fishTick(mother, Values(10.0));
  EXPECT_TRUE(mother.dead);
  EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::DiedOfAge});
  EXPECT_TRUE(AnimalsOf(lake.pop).newborns.empty());
  EXPECT_EQ(mother.x, 20.5);
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::Born], 0);
}

TEST(FishLife, EggsHatchIntoTheRoomOfTheWaterOrAreLost) {
  Lake lake;
  Animal& mother = lake.add(FishRoach, 20.5, 30.5);
  mother.female = 1;
  mother.homeX = 20, mother.homeY = 46;
  // One unit more makes 120000, the moment the eggs hatch.
  mother.breedTime = 119999.0;
  const double water = mother.water;
  lake.life().fishTick(mother, Values(1.0));
  // 2048 water cells: room for 5 roach of its own kind, less the mother; the clutch is 3 to 6.
  const size_t n = AnimalsOf(lake.pop).newborns.size();
  EXPECT_GE(n, 3u);
  // 2048 / 400 gives room for 5, the mother takes one place, and a larger clutch is cut down to
  // the 4 that are left.
  EXPECT_LE(n, 4u);
  // A homeX of -1 means there is no spawning site any more, so the same eggs cannot hatch twice.
  EXPECT_EQ(mother.homeX, -1);
  double given = 0.0;
  for (const Animal& young : AnimalsOf(lake.pop).newborns) {
    EXPECT_EQ(young.y, 46.5);
    // 2 is the year that Values passes in.
    EXPECT_EQ(young.breedPeriod, 2);
    given += young.water;
  }
  EXPECT_DOUBLE_EQ(AnimalsOf(lake.pop).newborns[0].water, 0.03);
  // The water of the young is taken from the mother, 0.03 for each, so hatching creates none.
  EXPECT_DOUBLE_EQ(mother.water + given, water);
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::Born], int(n));
  // The counters for each species lie side by side, and the species number is the offset into
  // them.
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::FishHatched + FishRoach], int(n));

  // A site that dries out loses its eggs.
  Lake dry;
  Animal& other = dry.add(FishCarp, 20.5, 30.5);
  other.homeX = 20, other.homeY = 46;
  // A fifth of a cell is less than the half cell of water a fish needs to swim, so the site counts
  // as dry.
  dry.cells.masses[dry.cells.at(20, 46)] = 0.2f;
  dry.life().fishTick(other, Values(1.0));
  EXPECT_EQ(other.homeX, -1);
  EXPECT_EQ(AnimalsOf(dry.pop).counters[AnimalCounter::SpawnLost], 1);
}

TEST(FishLife, AClutchWithoutRoomHatchesNothing) {
  Lake lake;
  for (int i = 0; i < 10; ++i) lake.add(FishRoach, 10.5 + 4 * i, 20.5);  // 10 x 400 > 2048 cells
  // The mother is one of the ten fish already counted, not an eleventh.
  Animal& mother = AnimalsOf(lake.pop).animals[0];
  mother.homeX = 20, mother.homeY = 46;
  // The clutch is long overdue at 200000, so only the lack of room can keep it from hatching.
  mother.breedTime = 200000.0;
  lake.life().fishTick(mother, Values(1.0));
  EXPECT_TRUE(AnimalsOf(lake.pop).newborns.empty());
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::BroodsIntoFullLand], 1);
  // Both counters go up once for the whole clutch and not once for each egg.
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::FishNoRoom + FishRoach], 1);
}

// A pike beside its prey with six prey fish within 12 tiles: a strike catches with 0.25, 0.15 against
// a school, 0.105 against a fleeing schooling fish.
TEST(FishLife, CatchChancesOfAStrike) {
  struct Case {
    int preySpecies;
    bool running;
    // The start value is 0.5 x n x n / (n x n + 36) for n prey in reach, so six give 0.5 x 36 / 72
    // = 0.25. A schooling species with others close by lowers it to 0.6 of that, 0.15, and fleeing
    // to 0.7 of the rest, 0.105.
    double chance;
  } cases[] = {{FishStickleback, false, 0.25}, {FishRoach, false, 0.15}, {FishRoach, true, 0.105}};
  for (const Case& c : cases) {
    Lake lake;
    Animal& pike = lake.add(FishPike, 30.5, 30.5);
    Animal& prey = lake.add(c.preySpecies, 31.5, 30.5);
    prey.running = c.running ? 1 : 0;
    for (int i = 0; i < 3; ++i) lake.add(c.preySpecies, 32.5 + i, 31.5);  // near the prey
    for (int i = 0; i < 2; ++i) lake.add(c.preySpecies, 50.5 + 4 * i, 40.5);
    lake.add(FishCarp, 20.5, 20.5);  // too big for a pike
    auto life = lake.life();
    // The six are the prey, its three neighbours and the two further off; 12 tiles are 96 cells,
    // so the whole group is in reach and only the carp is left out.
    EXPECT_EQ(life.census().preyInReach(pike, 12, false), 6);
    EXPECT_DOUBLE_EQ(life.catchChance(pike, prey), c.chance);
  }
}

TEST(FishLife, AStrikeThatCatchesFeedsTheHunterAndKillsThePrey) {
  Lake lake;
  Animal& pike = lake.add(FishPike, 30.5, 30.5);
  Animal& prey = lake.add(FishStickleback, 31.5, 30.5);
  // With the prey itself that makes 41 sticklebacks and a chance of about 0.49. The lake then
  // holds 42 fish, still within the reserved 64, so pike and prey stay valid.
  for (int i = 0; i < 40; ++i) lake.add(FishStickleback, 10.5 + i, 40.5);  // chance 0.5 x 1681/1717
  pike.state = AnimalPounce;
  pike.preyIndex = 1;
  // The hunter knows its prey by place in the list and by id; the pike was added first, so the
  // prey is at index 1.
  pike.preyId = prey.id;
  pike.food = 0.5;
  pike.water = 0.8;
  const double preyWater = prey.water;
  // The fixed state makes the strike certain: 0.0136 is far below the chance of 0.49.
  AnimalsOf(lake.pop).rng.state = 7;  // the next draw is 0.0136 (caught)
  lake.life().fishTick(pike, Values(1.0));
  EXPECT_TRUE(prey.dead);
  EXPECT_EQ(lake.hooks.causes, std::vector<AnimalCounter>{AnimalCounter::Eaten});
  EXPECT_DOUBLE_EQ(pike.water, 0.8 + std::min(0.1, preyWater));
  // The meal adds 2.5 x 0.105 / 0.9, about 0.29, which leaves the pike near 0.79 and clear of a
  // full stomach.
  EXPECT_DOUBLE_EQ(pike.food, 0.5 - 1.0 / 360000.0 + 2.5 * 0.105 / 0.9);  // a tick's food used first
  EXPECT_EQ(pike.state, AnimalRest);
  EXPECT_EQ(pike.thinkCountdown, 100);
  EXPECT_EQ(pike.preyIndex, -1);
  EXPECT_EQ(AnimalsOf(lake.pop).counters[AnimalCounter::FishCaught], 1);
}

TEST(FishLife, AHunterGivesUpAPursuitAfter40TicksAndWaits100) {
  Lake lake;
  Animal& pike = lake.add(FishPike, 5.5, 30.5);
  // The prey is 55 cells away and is never ticked, so it does not flee and the pike cannot reach
  // it in 40 ticks.
  Animal& prey = lake.add(FishRoach, 60.5, 30.5);
  pike.state = AnimalPounce;
  pike.preyIndex = 1;
  pike.preyId = prey.id;
  auto life = lake.life();
  for (int tick = 1; tick <= 40; ++tick) life.fishTick(pike, Values(1.0));
  EXPECT_EQ(pike.state, AnimalPounce);
  // The pike swims at its full 0.6 a tick from the first tick on: 40 x 0.6 = 24 cells, to x =
  // 29.5.
  EXPECT_NEAR(pike.x, 5.5 + 40 * 0.6, 1e-12);
  // The 41st tick is the first one beyond the limit and ends the pursuit.
  life.fishTick(pike, Values(1.0));
  EXPECT_EQ(pike.state, AnimalRest);
  EXPECT_EQ(pike.thinkCountdown, 100);
  for (int tick = 0; tick < 99; ++tick) life.fishTick(pike, Values(1.0));
  EXPECT_EQ(pike.thinkCountdown, 1);  // the next tick decides
}
