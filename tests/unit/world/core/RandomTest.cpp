// The xorshift generators and the position hashes.
#include <gtest/gtest.h>

#include "simulation/Simulation.h"
#include "world/core/PositionHash.h"
#include "world/core/XorShift32.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

// Pins the exact numbers of the generators and hashes, so a changed shift, mask or factor shows at
// once. next() moves the state on and returns it, and uniform() builds its fraction from that same
// step. The hashes keep no state: equal coordinates always give equal values.
TEST(XorShift32, FirstOutputsFromOne) {
  XorShift32 rng(1);
  EXPECT_EQ(rng.next(), 270369u);
  EXPECT_EQ(rng.next(), 67634689u);
  EXPECT_EQ(rng.next(), 2647435461u);
  EXPECT_EQ(rng.state, 2647435461u);
}

// 270369 fits into 24 bits unchanged; 67634689 does not and is cut to 525825, which is what tests
// the mask.
TEST(XorShift32, UniformUsesTheLow24BitsOfTheNextState) {
  XorShift32 rng(1);
  EXPECT_DOUBLE_EQ(rng.uniform(), double(270369u & 0xFFFFFFu) / 16777216.0);
  EXPECT_DOUBLE_EQ(rng.uniform(), double(67634689u & 0xFFFFFFu) / 16777216.0);
}

// The largest possible result is 16777215 / 16777216.
TEST(XorShift32, UniformStaysBelowOne) {
  XorShift32 rng(0x92d68ca2u);
  for (int i = 0; i < 100000; ++i) {
    const double u = rng.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

// Xorshift cannot leave state 0, so restoring 0 has to fall back to the seed.
TEST(XorShift32, SavedStateZeroRestartsFromTheSeedForAllFourGenerators) {
  Simulation ca;
  struct Case {
    XorShift32* generator;
    uint32_t seed;
  } cases[] = {
      {&tn::test::CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).generator, 0x92d68ca2u},
      {&tn::test::PlantsOf(ca.plants).generator, 0x9e3779b9u},
      {&tn::test::FungiOf(ca.fungi).generator, 0x2545f491u},
      {&AnimalsOf(ca.animals).rng, 0x7f4a7c15u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.generator->state, c.seed);
    // Moves the state off the seed first, so that restore(0) has something to undo.
    c.generator->next();
    c.generator->restore(0);
    EXPECT_EQ(c.generator->state, c.seed);
    c.generator->restore(12345);
    EXPECT_EQ(c.generator->state, 12345u);
  }
}

TEST(PositionHash, KnownValues) {
  EXPECT_EQ(positionHash(0, 0), 0u);
  EXPECT_NE(positionHash(1, 0), positionHash(0, 1));
  // a = 374761393; a ^ (a >> 13) = 374789378; times 1274126177 wraps to 2182411202;
  // a ^ (a >> 16) = 2182411202 ^ 33300 = 2182377942.
  EXPECT_EQ(hashMix(374761393u), 2182377942u);
  EXPECT_EQ(positionHash(1, 0), 2182377942u);
}

// Negative coordinates wrap modulo 2^32: x = -1 contributes 2^32 - 374761393.
TEST(PositionHash, IsTheMixOfTheWeightedSum) {
  for (int x : {-7, 0, 3, 4095}) {
    for (int y : {-1, 0, 5, 1199}) {
      EXPECT_EQ(positionHash(x, y), hashMix(uint32_t(x) * 374761393u + uint32_t(y) * 668265263u));
    }
  }
  EXPECT_EQ(positionHash(-1, 0), hashMix(0u - 374761393u));
}

// Only the low 16 bits count, divided by 65535. Unlike uniform(), the result can be 1.0, so
// scaling it to an index can give the count itself.
TEST(PositionHash, FractionCoversBothEnds) {
  EXPECT_EQ(hashFraction(0xABCD0000u), 0.0);
  EXPECT_EQ(hashFraction(0x1234FFFFu), 1.0);
  EXPECT_DOUBLE_EQ(hashFraction(0x00008000u), 32768.0 / 65535.0);
}
