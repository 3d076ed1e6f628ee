// The animal record's derived values, the generator and the animals block of the water state.
#include <gtest/gtest.h>

#include <cstring>

#include "StateAccess.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "world/state/BlobStream.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

// Copies the bytes out because fields in the block are unaligned, such as a double at offset 4.
// Nothing checks the range, so the caller must keep offset + sizeof(T) within the vector.
template <class T>
T ReadAt(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

// The expected values follow adult need x (0.25 + 0.75 x age / adult age), with the fraction
// capped at 1. A hare at half its adult age of 240000 needs 0.25 + 0.375 = 0.625. Fish start
// lower, at 0.1 + 0.9 x the fraction. Variant 9 and kind -1 show that values out of range still
// give a need, for kind -1 the same as a bird's.
TEST(AnimalRecord, WaterNeedRisesWithAgeToTheAdultNeed) {
  struct Case {
    int kind, variant;
    double age, need;
  } cases[] = {
      {AnimalHare, 0, 0.0, 0.25},       {AnimalHare, 0, DayUnits, 0.625}, {AnimalHare, 1, 240000.0, 1.0},
      {AnimalHare, 0, 1e7, 1.0},        {AnimalBird, 3, 0.0, 0.05},       {AnimalBird, 0, 180000.0, 0.2},
      {AnimalDeer, 0, 360000.0, 3.75},  {AnimalFox, 0, 480000.0, 2.0},    {AnimalMouse, 2, 60000.0, 0.0625},
      {AnimalFish, 0, 0.0, 0.3 * 0.1},  {AnimalFish, 2, 240000.0, 0.75},  {AnimalFish, 9, 240000.0, 0.3 * 3.0},
      {AnimalFish, 3, DayUnits, 0.3 * 0.35 * (0.9 * 0.5 + 0.1)},          {-1, 0, 90000.0, 0.2 * 0.625},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Animal::waterNeed(c.kind, c.variant, c.age), c.need) << c.kind << " " << c.variant << " " << c.age;
  }
}

TEST(AnimalRecord, LifespanFollowsTheIdHash) {
  // lifespanDays x DayUnits x (0.7 + 0.6 u), u from the low 16 bits of the mixed id.
  EXPECT_EQ(Animal::lifespan(AnimalBird, 1), 5472263.675898375);
  // Neighbouring ids must give clearly different lifespans. The comparison is exact, so a change
  // in the hash or in the order of the arithmetic shows up here.
  EXPECT_EQ(Animal::lifespan(AnimalBird, 2), 5132517.280842298);
  EXPECT_EQ(Animal::lifespan(AnimalHare, 12345), 3573313.8017853056);
  EXPECT_EQ(Animal::lifespan(AnimalBird, 0xdeadbeefu), 5880521.8585488675);
  // The same id gives the same hash factor for each kind, so the fish's value is the bird's scaled
  // by their lifespans of 30 and 40 days.
  EXPECT_DOUBLE_EQ(Animal::lifespan(AnimalFish, 1), 5472263.675898375 * 30.0 / 40.0);
  Animal a, b;
  a.kind = b.kind = AnimalDeer;
  a.id = b.id = 77;
  // Only kind and id may matter, so the ages are made to differ.
  b.age = 99999.0;
  EXPECT_EQ(a.lifespan(), b.lifespan());
}

TEST(AnimalRecord, GeneratorDrawsXorshiftStepsAndIdsNeverZero) {
  AnimalPopulation pop;
  EXPECT_EQ(pop.nextRandom(), 0.8136339783668518);
  // The number drawn before is the low 24 bits of this state: 0xd04a51 / 2^24 = 0.8136.
  EXPECT_EQ(AnimalsOf(pop).rng.state, 0x29d04a51u);
  // An id is the full 32-bit state after one more step of the same generator, so ids and random
  // numbers share one sequence.
  EXPECT_EQ(pop.nextId(), 0x33d5399cu);
  EXPECT_EQ(pop.nextRandom(), 0.22091764211654663);
  AnimalsOf(pop).rng.state = 0;  // xorshift keeps 0 for ever; an id is never 0
  EXPECT_EQ(pop.nextId(), 1u);
}

TEST(AnimalRecord, BlockLayoutIsSixteenBytesThenOneHundredNineAnimal) {
  AnimalPopulation pop;
  AnimalsOf(pop).rng.state = 0x01020304u;
  AnimalsOf(pop).arrivalClock = 2.5;
  Animal a;
  a.kind = AnimalHare, a.variant = 1, a.id = 4242, a.female = 1, a.facingLeft = 1;
  a.x = 10.5, a.y = 20.99, a.water = 0.75, a.seedAmount = 0.125, a.seedGenome = 0xf1a00002u;
  a.seedTimer = 1.0, a.food = 0.5, a.age = 3.0, a.thirstTime = 4.0, a.hungerTime = 5.0;
  a.homeX = 6, a.homeY = 7, a.breedTime = 8.0, a.breedPeriod = 9;
  // Two equal records check the distance from one to the next as well as the fields.
  AnimalsOf(pop).animals = {a, a};
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  pop.save(out, 400, 300);
  // The header is 4 bytes of generator state, 8 of arrival clock and 4 of animal count. Records
  // follow without padding, the second at byte 125.
  ASSERT_EQ(bytes.size(), 16u + 2u * 109u);
  EXPECT_EQ(ReadAt<uint32_t>(bytes, 0), 0x01020304u);
  EXPECT_EQ(ReadAt<double>(bytes, 4), 2.5);
  EXPECT_EQ(ReadAt<uint32_t>(bytes, 12), 2u);
  for (size_t base : {size_t(16), size_t(16 + 109)}) {
    EXPECT_EQ(ReadAt<int32_t>(bytes, base + 0), AnimalHare);
    EXPECT_EQ(ReadAt<int32_t>(bytes, base + 4), 1);
    EXPECT_EQ(ReadAt<uint32_t>(bytes, base + 8), 4242u);
    // Female and facing left share one byte as bits 0 and 1, so both together give 3.
    EXPECT_EQ(ReadAt<uint8_t>(bytes, base + 12), 3u);
    EXPECT_EQ(ReadAt<double>(bytes, base + 13), 10.5);
    EXPECT_EQ(ReadAt<double>(bytes, base + 21), 20.99);
    EXPECT_EQ(ReadAt<double>(bytes, base + 29), 0.75);
    EXPECT_EQ(ReadAt<double>(bytes, base + 37), 0.125);
    EXPECT_EQ(ReadAt<uint32_t>(bytes, base + 45), 0xf1a00002u);
    // The values differ from each other, so two swapped fields would be noticed.
    const double timers[5] = {1.0, 0.5, 3.0, 4.0, 5.0};
    for (size_t t = 0; t < 5; ++t) EXPECT_EQ(ReadAt<double>(bytes, base + 49 + 8 * t), timers[t]);
    EXPECT_EQ(ReadAt<int32_t>(bytes, base + 89), 6);
    EXPECT_EQ(ReadAt<int32_t>(bytes, base + 93), 7);
    EXPECT_EQ(ReadAt<double>(bytes, base + 97), 8.0);
    EXPECT_EQ(ReadAt<int32_t>(bytes, base + 105), 9);
  }
}

TEST(AnimalRecord, LoadRefusesMoreThanTheLimitEvenWhenTheBytesAreThere) {
  // The block with 2001 animals is complete, so only the limit can be the reason for refusing it.
  for (const auto& [count, loads] : {std::pair{2000, true}, std::pair{2001, false}}) {
    AnimalPopulation source;
    AnimalsOf(source).animals.resize(size_t(count));
    std::vector<uint8_t> bytes;
    BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
    source.save(out, 400, 300);
    AnimalPopulation target;
    BlobReader in(bytes);
    EXPECT_EQ(target.load(in), loads) << count;
    // A refused load leaves the fresh population empty instead of partly filled.
    EXPECT_EQ(AnimalsOf(target).animals.size(), loads ? size_t(count) : 0u);
  }
}

TEST(AnimalRecord, PositionsInTheWorldReachTwoCellsBeyondTheSides) {
  // With a world of 40 x 30, x may run from -2 up to but not including 42, and y from 0 up to but
  // not including 30. There is no margin above or below.
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{0.0, 0.0, true},   {-2.0, 5.0, true},  {-2.01, 5.0, false}, {41.99, 5.0, true},
               {42.0, 5.0, false}, {5.0, -0.1, false}, {5.0, 29.99, true},  {5.0, 30.0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(AnimalPopulation::positionInWorld(c.x, c.y, 40, 30), c.inside) << c.x << " " << c.y;
  }
}
