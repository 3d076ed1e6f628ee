// Placing and removing animals on the fake world: species, sex, id and age in the generator's order,
// positions, water from the reservoir and the population limit.
#include <gtest/gtest.h>

#include "FakeCells.h"
#include "StateAccess.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalPlacing.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::FakeCells;

// The xorshift32 steps of the animals' generator, written out here as the oracle.
struct Draws {
  // This is the generator's whole state. A test sets it to the population's rng.state as it was
  // before placing, then draws in the same order as PlaceAnimals, since one draw more or less
  // shifts all later values.
  uint32_t x;
  uint32_t raw() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  }
  // The low 24 bits divided by 2^24 give a value from 0 up to but not including 1, exact in a
  // double, so ages can be compared with EXPECT_EQ.
  double u() { return double(raw() & 0xffffffu) / 16777216.0; }
};

}  // namespace

TEST(AnimalPlacing, RandomSpeciesSexIdAndAgeAreDrawnInThatOrder) {
  FakeCells cells(64, 64);
  AnimalPopulation pop;
  AnimalsOf(pop).rng.state = 0x2468aceu;
  Draws d{0x2468aceu};
  // Species 0 asks for a random one, while 1 and up name a species directly. A last argument of 1
  // places a single animal whose sex is drawn as well.
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalMouse, 0, 20, 30, 1), 1);
  // A draw of 0.5 gives int(1.5) = 1. Variants count from 0, unlike the species argument.
  const int species = std::min(int(d.u() * 3), 2);
  const bool female = d.u() < 0.5;
  const uint32_t id = d.raw();
  const double age = (1.2 + d.u()) * 1.0 * DayUnits;
  const Animal& a = AnimalsOf(pop).animals.at(0);
  EXPECT_EQ(a.variant, species);
  EXPECT_EQ(a.female, female ? 1 : 0);
  EXPECT_EQ(a.id, id);
  EXPECT_EQ(a.age, age);
  // Equal states prove that placing took these four draws and no further one.
  EXPECT_EQ(AnimalsOf(pop).rng.state, d.x);
  EXPECT_EQ(a.x, 20.5);
  EXPECT_EQ(a.y, 30.99);
  EXPECT_EQ(a.food, 0.9);
  EXPECT_EQ(a.thinkCountdown, 1);
  EXPECT_EQ(a.facingLeft, 1);
  EXPECT_EQ(a.water, 0.1);
  // The fake reservoir starts at 0 and may go negative, so it shows exactly the water the mouse
  // took.
  EXPECT_EQ(cells.reservoir, -0.1);
  EXPECT_EQ(AnimalsOf(pop).counters[AnimalCounter::Placed], 1);
}

TEST(AnimalPlacing, APairIsMaleLeftFemaleRightUnlessTheSideIsSolid) {
  FakeCells cells(64, 64);
  // The pair stands two cells to either side of x 20. Closing 18 blocks the male's place, so he
  // falls back to the middle cell.
  cells.closed.insert({18, 40});
  AnimalPopulation pop;
  // The state must be copied before PlaceAnimals runs, because placing advances it.
  Draws d{AnimalsOf(pop).rng.state};
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalDeer, 1, 20, 40, 2), 2);
  // A given species and fixed sexes: per animal only the id and the age are drawn.
  const uint32_t maleId = d.raw();
  const double maleAge = (1.2 + d.u()) * 6.0 * DayUnits;
  const uint32_t femaleId = d.raw();
  ASSERT_EQ(AnimalsOf(pop).animals.size(), 2u);
  const Animal& male = AnimalsOf(pop).animals[0];
  const Animal& female = AnimalsOf(pop).animals[1];
  EXPECT_EQ(male.female, 0);
  EXPECT_EQ(male.id, maleId);
  EXPECT_EQ(male.age, maleAge);
  EXPECT_EQ(male.x, 20.5);  // 18 is solid
  EXPECT_EQ(female.female, 1);
  EXPECT_EQ(female.id, femaleId);
  EXPECT_EQ(female.x, 22.5);
  EXPECT_EQ(female.thinkCountdown, 2);
  EXPECT_EQ(female.facingLeft, 0);
  EXPECT_EQ(male.water, 6.0);
  // Both deer drew their 6.0 from the reservoir.
  EXPECT_EQ(cells.reservoir, -12.0);
}

TEST(AnimalPlacing, RowsVariantsAndRefusals) {
  FakeCells cells(64, 64);
  cells.closed.insert({5, 5});
  AnimalPopulation pop;
  // A last argument of -2 places one female. Fish are set at the middle of the row (40.5), walkers
  // near its lower edge (40.99).
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalFish, 1, 30, 40, -2), 1);
  EXPECT_EQ(AnimalsOf(pop).animals.back().y, 40.5);
  EXPECT_EQ(AnimalsOf(pop).animals.back().female, 1);
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalDeer, 1, 30, 40, -1), 1);
  EXPECT_EQ(AnimalsOf(pop).animals.back().y, 40.99);
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalHare, 7, 30, 40, -1), 1);
  EXPECT_EQ(AnimalsOf(pop).animals.back().variant, 1);  // beyond the species: the last, the rabbit
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, AnimalBird, 1, 5, 5, 2), 0);    // solid
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, AnimalBird, 1, 64, 5, 2), 0);   // outside
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, 6, 1, 10, 10, 2), 0);           // no such kind
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, -1, 1, 10, 10, 2), 0);
  // The four refused calls added nothing to the three animals placed before them.
  EXPECT_EQ(AnimalsOf(pop).animals.size(), 3u);
}

TEST(AnimalPlacing, BirdWaterComesOutOfTheReservoir) {
  FakeCells cells(64, 64);
  AnimalPopulation pop;
  ASSERT_EQ(tn::PlaceAnimals(cells, pop, AnimalBird, 2, 10, 10, 1), 1);
  const Animal& bird = AnimalsOf(pop).animals[0];
  // Birds have their own age range, 360000 to below 720000, which is two to four times the age at
  // which their water need is full grown.
  EXPECT_GE(bird.age, 2.0 * 180000.0);
  EXPECT_LT(bird.age, 4.0 * 180000.0);
  EXPECT_EQ(bird.water, 0.2);
  EXPECT_EQ(cells.reservoir, -0.2);
}

TEST(AnimalPlacing, AtTheLimitAPairPlacesOnlyTheMale) {
  FakeCells cells(64, 64);
  AnimalPopulation pop;
  // One place is left below the limit of 2000. The male is placed first and takes it, and the
  // refused female counts as one limit hit.
  AnimalsOf(pop).animals.resize(1999);
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, AnimalFox, 1, 30, 30, 2), 1);
  EXPECT_EQ(AnimalsOf(pop).animals.size(), 2000u);
  EXPECT_EQ(AnimalsOf(pop).animals.back().female, 0);
  EXPECT_EQ(AnimalsOf(pop).counters[AnimalCounter::LimitHit], 1);
  EXPECT_EQ(AnimalsOf(pop).counters[AnimalCounter::Placed], 1);
  EXPECT_EQ(tn::PlaceAnimals(cells, pop, AnimalFox, 1, 30, 30, 1), 0);
  EXPECT_EQ(AnimalsOf(pop).counters[AnimalCounter::LimitHit], 2);
}

TEST(AnimalPlacing, RemovalTakesTheSquareAndReturnsTheWater) {
  FakeCells cells(200, 64);
  AnimalPopulation pop;
  auto add = [&](double x, double y, double water, double seed) {
    Animal a;
    a.x = x, a.y = y, a.water = water, a.seedAmount = seed;
    AnimalsOf(pop).animals.push_back(a);
  };
  // Distances are measured from x 100, y 40 itself and the edge belongs to the square: 108.0 and
  // 92.0 are exactly 8 away and go, while 108.5 and 91.9 stay.
  add(108.0, 47.99, 0.5, 0.25);
  add(108.5, 40.99, 1.0, 0.0);
  add(92.0, 32.0, 0.125, 0.0);
  add(91.9, 40.0, 2.0, 0.0);
  EXPECT_EQ(tn::RemoveAnimals(cells, pop, 100, 40, 8), 2);
  ASSERT_EQ(AnimalsOf(pop).animals.size(), 2u);
  EXPECT_EQ(AnimalsOf(pop).animals[0].x, 108.5);
  EXPECT_EQ(AnimalsOf(pop).animals[1].x, 91.9);
  // Carried seeds count as water too: 0.5 + 0.25 + 0.125 = 0.875.
  EXPECT_EQ(cells.reservoir, 0.875);
  // Removal by hand is not booked as a death or as anything else.
  for (int32_t count : AnimalsOf(pop).counters.values) EXPECT_EQ(count, 0);
}
