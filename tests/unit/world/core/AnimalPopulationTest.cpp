// The animals block of the water state, the animal queries on water and grazing, and the den pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "CoreWorld.h"
#include "StateAccess.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "world/state/BlobStream.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

using tn::test::CoreOf;

using tn::test::AnimalsOf;

namespace {

// Saves hand-filled animals to bytes, loads them into a second population and compares the two,
// then damages such bytes at fixed offsets to see what the loader corrects and what it refuses.
// The later tests write grid cells, grazing levels and animals straight into a small world through
// CoreOf and AnimalsOf, and ask the public queries about them. Den pictures, water needs and
// lifespans are functions of their arguments alone and are checked by tables. A change to the
// stored layout must be followed in the byte offsets used here.
Animal Sample(int kind, uint32_t id) {
  Animal a;
  a.kind = kind;
  a.variant = 2;
  a.id = id;
  a.female = 1;
  a.facingLeft = 1;
  a.x = 12.5;
  a.y = 30.99;
  a.water = 0.8;
  a.seedAmount = 0.01;
  a.seedGenome = 0xf1a00001u;
  a.seedTimer = 300;
  a.food = 0.4;
  a.age = 250000;
  a.thirstTime = 10;
  a.hungerTime = 20;
  a.homeX = 7;
  a.homeY = 8;
  a.breedTime = 1234.5;
  a.breedPeriod = 9;
  a.state = AnimalWalk;  // not stored
  a.path = {1, 2, 3, 4};
  return a;
}

// Raw bytes of an animals block with one record of the given kind and id.
std::vector<uint8_t> OneRecordBlock(int32_t kind, uint32_t id) {
  // A valid block is saved first and then patched, so only the two overwritten fields can differ
  // from what the writer produces.
  AnimalPopulation source;
  AnimalsOf(source).animals.push_back(Sample(0, 5));
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  source.save(out, 400, 300);
  // The record starts after the 16 header bytes with its kind; the id follows 8 bytes into the
  // record, at 24.
  std::memcpy(bytes.data() + 16, &kind, 4);
  std::memcpy(bytes.data() + 24, &id, 4);
  return bytes;
}

}  // namespace

TEST(AnimalBlock, SaveThenLoadKeepsTheStoredFields) {
  AnimalPopulation source;
  AnimalsOf(source).rng.state = 0xdeadbeefu;
  AnimalsOf(source).arrivalClock = 4321.0;
  AnimalsOf(source).animals.push_back(Sample(AnimalFox, 77));
  AnimalsOf(source).animals.push_back(Sample(AnimalFish, 78));
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  source.save(out, 400, 300);
  // The header is the generator state (4 bytes), the arrival clock (8) and the record count (4);
  // with two records of 109 bytes the block takes 16 + 218 = 234.
  EXPECT_EQ(bytes.size(), 4u + 8u + 4u + 2u * 109u);

  AnimalPopulation target;
  BlobReader in(bytes);
  ASSERT_TRUE(target.load(in));
  // The loader must use up exactly what was saved, or whatever is read next from the same stream
  // would start at the wrong byte.
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(AnimalsOf(target).rng.state, 0xdeadbeefu);
  EXPECT_EQ(AnimalsOf(target).arrivalClock, 4321.0);
  ASSERT_EQ(AnimalsOf(target).animals.size(), 2u);
  // The second record is the one examined, since a wrong record length would shift its fields
  // while the first could still look right.
  const Animal& a = AnimalsOf(target).animals[1];
  const Animal expected = Sample(AnimalFish, 78);
  EXPECT_EQ(a.kind, AnimalFish);
  EXPECT_EQ(a.variant, expected.variant);
  EXPECT_EQ(a.id, 78u);
  EXPECT_EQ(a.female, 1);
  EXPECT_EQ(a.facingLeft, 1);
  EXPECT_EQ(a.x, expected.x);
  // Compared exactly: storing 30.99 with less precision than the field has would already fail
  // here.
  EXPECT_EQ(a.y, expected.y);
  EXPECT_EQ(a.water, expected.water);
  EXPECT_EQ(a.seedAmount, expected.seedAmount);
  EXPECT_EQ(a.seedGenome, expected.seedGenome);
  EXPECT_EQ(a.seedTimer, expected.seedTimer);
  EXPECT_EQ(a.food, expected.food);
  EXPECT_EQ(a.age, expected.age);
  EXPECT_EQ(a.thirstTime, expected.thirstTime);
  EXPECT_EQ(a.hungerTime, expected.hungerTime);
  EXPECT_EQ(a.homeX, 7);
  EXPECT_EQ(a.homeY, 8);
  EXPECT_EQ(a.breedTime, expected.breedTime);
  EXPECT_EQ(a.breedPeriod, 9);
  // Fields that are not stored start fresh; decisions are spread over 25 ticks.
  EXPECT_EQ(a.state, AnimalRest);
  EXPECT_TRUE(a.path.empty());
  // The goal restarts at the animal's own position, so with the empty path it has nowhere left to
  // walk.
  EXPECT_EQ(a.goalX, a.x);
  EXPECT_EQ(a.goalY, a.y);
  EXPECT_EQ(a.drinkX, -1);
  // The countdown follows the place in the list, 0 for the first animal and 1 for the second, so
  // that a loaded herd does not decide all in one tick.
  EXPECT_EQ(AnimalsOf(target).animals[0].thinkCountdown, 0);
  EXPECT_EQ(a.thinkCountdown, 1);
}

TEST(AnimalBlock, EmptyListStillSetsClockAndGenerator) {
  AnimalPopulation source;
  AnimalsOf(source).rng.state = 99;
  AnimalsOf(source).arrivalClock = 5.0;
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  source.save(out, 400, 300);
  AnimalPopulation target;
  // This animal must be gone after the load, which replaces the list and does not append to it.
  AnimalsOf(target).animals.push_back(Animal{});
  BlobReader in(bytes);
  ASSERT_TRUE(target.load(in));
  EXPECT_TRUE(AnimalsOf(target).animals.empty());
  EXPECT_EQ(AnimalsOf(target).rng.state, 99u);
  EXPECT_EQ(AnimalsOf(target).arrivalClock, 5.0);
}

TEST(AnimalBlock, KindsAreClampedAndIdZeroBecomesOne) {
  struct Case {
    int32_t kind;
    uint32_t id;
    int32_t kindRead;
    uint32_t idRead;
  } cases[] = {{9, 4, AnimalFox, 4}, {-3, 4, AnimalBird, 4}, {3, 0, AnimalHare, 1}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = OneRecordBlock(c.kind, c.id);
    AnimalPopulation target;
    BlobReader in(bytes);
    ASSERT_TRUE(target.load(in));
    EXPECT_EQ(AnimalsOf(target).animals[0].kind, c.kindRead);
    EXPECT_EQ(AnimalsOf(target).animals[0].id, c.idRead);
  }
}

TEST(AnimalBlock, GeneratorStateZeroBecomesTheSeed) {
  std::vector<uint8_t> bytes = OneRecordBlock(1, 1);
  // The generator state is the first four bytes of the block. Neither the stored 0 nor the
  // target's earlier 5 may remain after the load.
  std::memset(bytes.data(), 0, 4);
  AnimalPopulation target;
  AnimalsOf(target).rng.state = 5;
  BlobReader in(bytes);
  ASSERT_TRUE(target.load(in));
  EXPECT_EQ(AnimalsOf(target).rng.state, 0x7f4a7c15u);
}

// Loading is all or nothing: the target gets a list, clock and generator state of its own first,
// and all three must be unchanged after each refusal.
TEST(AnimalBlock, BadBlocksAreRefusedAndTheListStays) {
  const std::vector<uint8_t> good = OneRecordBlock(1, 1);
  // One byte short, so the header reads well and the fault shows only at the end of the record;
  // values already read must not have reached the target.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<uint8_t> negative = good;
  const int32_t minusOne = -1;
  // The record count sits at offset 12, behind the generator state and the clock.
  std::memcpy(negative.data() + 12, &minusOne, 4);
  std::vector<uint8_t> tooMany = good;
  // A million records would need 109,000,000 bytes, and the block holds one.
  const int32_t many = 1000000;
  std::memcpy(tooMany.data() + 12, &many, 4);
  std::vector<uint8_t> notANumber = good;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(notANumber.data() + 16 + 13, &nan, 8);  // x of the first record
  // Ten bytes end inside the arrival clock, which covers bytes 4 to 11, after a complete generator
  // state.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 10);

  for (const std::vector<uint8_t>* bytes : {&truncated, &negative, &tooMany, &notANumber, &headerOnly}) {
    AnimalPopulation target;
    AnimalsOf(target).animals.push_back(Sample(AnimalDeer, 3));
    AnimalsOf(target).arrivalClock = 17.0;
    AnimalsOf(target).rng.state = 8;
    BlobReader in(*bytes);
    EXPECT_FALSE(target.load(in));
    ASSERT_EQ(AnimalsOf(target).animals.size(), 1u);
    EXPECT_EQ(AnimalsOf(target).animals[0].kind, AnimalDeer);
    EXPECT_EQ(AnimalsOf(target).arrivalClock, 17.0);
    EXPECT_EQ(AnimalsOf(target).rng.state, 8u);
  }
}

TEST(AnimalQueries, SwimmableCells) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  // The arrays are indexed row first, the queries take x first: cellMass[4][5] is the cell asked
  // for as (5, 4). A mass of exactly 0.5 is enough to swim in.
  CoreOf(ca.core).cellMass[4][4] = 0.5f;
  CoreOf(ca.core).cellMass[4][5] = 0.49f;
  CoreOf(ca.core).cellMass[4][6] = 1.0f;
  // This cell is full, so its kind alone makes it unswimmable.
  CoreOf(ca.core).cellKind[4][6] = 2;
  EXPECT_TRUE(ca.core.isSwimmable(4, 4));
  EXPECT_FALSE(ca.core.isSwimmable(5, 4));
  EXPECT_FALSE(ca.core.isSwimmable(6, 4));
  EXPECT_FALSE(ca.core.isSwimmable(-1, 4));
  // The grid is 16 x 16 cells, so row 16 is the first one outside.
  EXPECT_FALSE(ca.core.isSwimmable(4, 16));
}

TEST(AnimalQueries, GrazingLevels) {
  CoreWorld w(4, 4);  // 32 x 32 cells, 4 tiles a row, 2 x 2 chunks
  Simulation& ca = *w.ca;
  // Tile (1, 2) in rows of four is index 1 + 2 * 4 = 9. Meadow and mouse levels are kept apart,
  // and the query's last argument chooses between them.
  AnimalsOf(ca.animals).meadowGrazing[1 + 2 * 4] = 0.25;
  AnimalsOf(ca.animals).mouseGrazing[1 + 2 * 4] = 0.75;
  AnimalsOf(ca.animals).fishGrazing[3] = 0.5;
  EXPECT_EQ(ca.grazingLevel(1, 2, false), 0.25);
  EXPECT_EQ(ca.grazingLevel(1, 2, true), 0.75);
  EXPECT_EQ(ca.grazingLevel(2, 2, false), 1.0);
  // Fish levels are kept per chunk of 16 x 16 cells: cell (20, 20) lies in chunk (1, 1), index 1 +
  // 1 * 2 = 3. Places never grazed read 1.0, and those outside the grid 0.0.
  EXPECT_EQ(ca.fishGrazingLevel(20, 20), 0.5);
  EXPECT_EQ(ca.fishGrazingLevel(3, 3), 1.0);
  EXPECT_EQ(ca.fishGrazingLevel(32, 3), 0.0);
}

TEST(AnimalDens, PicturesCellByCell) {
  struct Case {
    int kind, dx, dy;
    uint32_t colour;
  } cases[] = {
      {1, -1, -1, 0xe4d898ffu}, {1, 2, 0, 0xe4d898ffu}, {1, 0, 0, 0xf0e8b0ffu}, {1, 0, -1, 0},
      {2, 2, 0, 0x6a4a2cffu},   {3, 1, 1, 0x24160cffu}, {2, 0, 2, 0x24160cffu}, {3, 1, 2, 0},
      {5, 4, -1, 0x6a4a2cffu},  {5, 5, 0, 0x6a4a2cffu}, {5, -2, 1, 0x1e120affu}, {5, 1, 2, 0x1e120affu},
      {5, 6, 0, 0},             {0, -2, -1, 0x5a3e22ffu}, {4, 2, 0, 0x5a3e22ffu}, {4, -1, 0, 0x7e5a34ffu},
      {0, 0, 0, 0x6a4a2affu},   {4, 0, -1, 0},          {7, 1, 0, 0x7e5a34ffu},
  };
  // The den stands at (100, 50) and the rows give offsets from it. A colour of 0 means that the
  // den paints nothing there, which can happen inside the picture too, as for kind 1 at (0, -1).
  for (const Case& c : cases) {
    EXPECT_EQ(AnimalDenPixel(100, 50, c.kind, 100 + c.dx, 50 + c.dy), c.colour)
        << c.kind << " " << c.dx << " " << c.dy;
  }
}

TEST(AnimalDens, NoPictureReachesBeyondItsBox) {
  for (int kind = -1; kind <= 6; ++kind) {
    for (int dy = -6; dy <= 6; ++dy) {
      for (int dx = -8; dx <= 10; ++dx) {
        // The box is lopsided, three cells to the left and six to the right, since kind 5 paints
        // as far as dx 5 at least. A wider picture needs a wider box here.
        const bool inBox = dx >= -3 && dx <= 6 && dy >= -2 && dy <= 2;
        if (inBox) continue;
        EXPECT_EQ(AnimalDenPixel(20, 20, kind, 20 + dx, 20 + dy), 0u) << kind;
      }
    }
  }
}

TEST(AnimalNeeds, WaterNeedRisesWithAge) {
  struct Case {
    int kind, variant;
    double age, need;
  } cases[] = {
      {AnimalHare, 0, 0, 0.25},       {AnimalHare, 1, DayUnits, 0.625}, {AnimalHare, 0, 2 * DayUnits, 1.0},
      {AnimalHare, 0, 999999, 1.0},   {AnimalFish, 2, 0, 0.075},      {AnimalFish, 4, 2 * DayUnits, 0.9},
      {AnimalFish, 9, DayUnits, 0.495}, {AnimalDeer, 0, 6 * DayUnits, 6.0},   {-1, 0, 0, 0.05},
  };
  // The hare's need grows evenly from 0.25 to 1.0 over two days: after one day 0.25 + 0.75 / 2 =
  // 0.625, and at age 999999 still 1.0. For fish the variant matters as well, and the unknown kind
  // -1 still gets an answer.
  for (const Case& c : cases) {
    EXPECT_NEAR(Animal::waterNeed(c.kind, c.variant, c.age), c.need, 1e-12) << c.kind << " " << c.age;
  }
}

TEST(AnimalNeeds, LifespanDependsOnKindAndIdOnly) {
  EXPECT_EQ(Animal::lifespan(AnimalFox, 12345), Animal::lifespan(AnimalFox, 12345));
  for (uint32_t id : {1u, 2u, 99u, 0xffffffffu}) {
    const double days = Animal::lifespan(AnimalMouse, id) / DayUnits;
    // The id moves the lifespan by up to 30 percent either way, so a mouse lives 10.5 to 19.5
    // days.
    EXPECT_GE(days, 15 * 0.7);
    EXPECT_LE(days, 15 * 1.3);
  }
  // Fish live 30 days on average, deer 90: the same id gives the same factor.
  EXPECT_DOUBLE_EQ(Animal::lifespan(AnimalDeer, 7) / 90.0, Animal::lifespan(AnimalFish, 7) / 30.0);
}

TEST(AnimalQueries, DrinkingAnimalsAndThirstyFishRearmTheirSleepingChunks) {
  CoreWorld w(6, 2);  // 48 x 16 cells: chunks 0, 1, 2 in one row
  Simulation& ca = *w.ca;
  CoreOf(ca.core).chunkActivity.state.assign(3, 2);  // all asleep
  Animal drinker = Sample(AnimalDeer, 1);
  drinker.state = AnimalDrink;
  // The cell drunk from counts, not where the animal stands: Sample puts it at y 30.99, below this
  // 16-row grid, yet (3, 9) must wake chunk 0.
  drinker.drinkX = 3;
  drinker.drinkY = 9;
  Animal thirstyFish = Sample(AnimalFish, 2);
  thirstyFish.variant = 0;
  // Two full days, so this fish has its grown need.
  thirstyFish.age = 240000;
  thirstyFish.water = 0.29;  // needs 0.3
  thirstyFish.x = 40.5;
  thirstyFish.y = 4.2;
  Animal satedFish = thirstyFish;
  // Exactly the need counts as sated, so chunk 1, where x 20.5 lies, sleeps on.
  satedFish.water = 0.3;
  satedFish.x = 20.5;
  AnimalsOf(ca.animals).animals = {drinker, thirstyFish, satedFish};
  ca.wakeDrinkingCells();
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state[0], 1);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state[1], 2);
  EXPECT_EQ(CoreOf(ca.core).chunkActivity.state[2], 1);
}
