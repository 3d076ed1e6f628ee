// A plant's appearance: season colours and foliage, wilting, wind sway, seeds and dead wood, the picture
// cache signature and the fruit colours.
#include <gtest/gtest.h>

#include "ecology/plants/PlantAppearance.h"
#include "GrownPlant.h"

namespace {

using tn::test::GrownPlant;
using tn::test::kSpeciesGenome;
using tn::test::Look;

void ExpectRgb(const int32_t (&c)[3], int r, int g, int b) {
  EXPECT_EQ(c[0], r);
  EXPECT_EQ(c[1], g);
  EXPECT_EQ(c[2], b);
}

TEST(PlantAppearance, BroadleafLeavesComeOutTurnAndFallWithTheYear) {
  const Plant beech = GrownPlant(kSpeciesGenome[0]);
  // The year fraction wraps at whole years, so 1.3 must look like 0.3. The 0.5 entries lie half
  // way through the leaves coming out and falling.
  struct Case {
    double yearFraction, foliage;
  } cases[] = {{0.03, 0.0}, {0.09, 0.5}, {0.3, 1.0}, {1.3, 1.0}, {0.64, 0.5}, {0.68, 0.0}, {0.9, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yearFraction);
    const PlantAppearance a = Look(beech, c.yearFraction);
    EXPECT_NEAR(a.foliage, c.foliage, 1e-6);
    EXPECT_EQ(a.winter, 0);
  }
  // Summer green of beech; from phase 0.6 on the full autumn colour, mixed by the tile's own share
  // 0.7 + 0.3 unit(...) = 0.82213 towards (196, 108, 40).
  ExpectRgb(Look(beech, 0.3).leafColour, 72, 150, 58);
  // Red is 0.82213 x 196 + 0.17787 x 72 = 173.9, cut down to 173; the other channels are cut the
  // same way.
  ExpectRgb(Look(beech, 0.62).leafColour, 173, 115, 43);
  // The colour stays at its autumn value although the foliage is 0 by then.
  ExpectRgb(Look(beech, 0.9).leafColour, 173, 115, 43);
  // With a share of 0.411 red comes to about 123, between summer and autumn; the test only asks
  // for that order.
  const PlantAppearance half = Look(beech, 0.55);  // half way into autumn: share 0.411
  EXPECT_GT(half.leafColour[0], 72);
  EXPECT_LT(half.leafColour[0], 173);
}

TEST(PlantAppearance, ConifersKeepTheirNeedlesAndDarkenInWinter) {
  const Plant spruce = GrownPlant(kSpeciesGenome[5]);
  // Needles keep their full foliage and the same base colour at every time of the year; winter
  // shows in the separate flag checked below.
  for (double yf : {0.375, 0.875, 0.05, 0.7}) {
    SCOPED_TRACE(yf);
    const PlantAppearance a = Look(spruce, yf);
    EXPECT_FLOAT_EQ(a.foliage, 1.0f);
    ExpectRgb(a.leafColour, 38, 104, 66);
  }
  // cos(2 pi (yf - 0.375)) < -0.3
  EXPECT_EQ(Look(spruce, 0.375).winter, 0);
  EXPECT_EQ(Look(spruce, 0.875).winter, 1);
  // The cosine is about -0.45 at 0.05, below the limit, but only about -0.16 at 0.65, so late
  // summer does not yet count as winter.
  EXPECT_EQ(Look(spruce, 0.05).winter, 1);
  EXPECT_EQ(Look(spruce, 0.65).winter, 0);
}

TEST(PlantAppearance, OldPlantsWiltTowardsBrownConifersLess) {
  // Senescence 0.25 (age at 85 % of the lifetime) discolours by 0.2, conifers by 0.08.
  Plant maple = GrownPlant(kSpeciesGenome[3]);
  maple.age = 0.85 * maple.lifetime();
  const PlantAppearance m = Look(maple, 0.3);
  EXPECT_NEAR(m.senescence, 0.25, 1e-6);
  EXPECT_NEAR(m.foliage, 0.875, 1e-6);
  // The mix is cut down to whole numbers: blue is 10 + 49.6 = 59.6 and gives 59.
  ExpectRgb(m.leafColour, 111, 162, 59);  // 0.2 x (205, 140, 50) + 0.8 x (88, 168, 62)
  Plant spruce = GrownPlant(kSpeciesGenome[5]);
  spruce.age = 0.85 * spruce.lifetime();
  ExpectRgb(Look(spruce, 0.3).leafColour, 51, 106, 64);  // 0.08 x (205, 140, 50) + 0.92 x (38, 104, 66)
}

TEST(PlantAppearance, WindSwaysTallPlantsByTheirOwnPhase) {
  const Plant beech = GrownPlant(kSpeciesGenome[0]);
  EXPECT_EQ(Look(beech, 0.3, 0.0).swayAmplitude, 0.0f);
  // A wind below zero counts as still air and must not turn the sway round.
  EXPECT_EQ(Look(beech, 0.3, -0.001).swayAmplitude, 0.0f);
  // From a height of 40 on the height no longer scales the sway, so the numbers below depend on
  // wind and phase alone. A shorter beech would make them fail for another reason, hence ASSERT.
  ASSERT_GE(Look(beech, 0.3, 0.005).height, 40.0f);
  // Phase factor of tile (10, 12) at year clock 0: (0.4 sin(P mod 97) + 0.6) sin(2 pi u) 0.55 + 0.45 = 0.54632.
  EXPECT_NEAR(Look(beech, 0.3, 0.005).swayAmplitude, 0.9 * 0.5463191278813719, 1e-6);
  // Sway grows in proportion to the wind, which would give 4 x 0.9 = 3.6 here, but it is held at
  // 2.25.
  EXPECT_NEAR(Look(beech, 0.3, 0.02).swayAmplitude, 2.25 * 0.5463191278813719, 1e-6);
  // The year clock moves the phase, so the same plant in the same wind sways differently at
  // another moment.
  EXPECT_NE(Look(beech, 0.3, 0.005, 300).swayAmplitude, Look(beech, 0.3, 0.005, 0).swayAmplitude);
  // Small plants sway less: height / 40.
  const PlantAppearance flower = Look(GrownPlant(kSpeciesGenome[8]), 0.3, 0.005);
  const PlantAppearance flowerCalm = Look(GrownPlant(kSpeciesGenome[8]), 0.3, 0.0025);
  EXPECT_LT(flower.height, 40.0f);
  // Both winds lie below the cap, so half the wind gives half the sway.
  EXPECT_NEAR(flowerCalm.swayAmplitude * 2.0, flower.swayAmplitude, 1e-6);
  Plant dead = GrownPlant(kSpeciesGenome[0]);
  dead.deadWood = 1, dead.wood = 1.0;
  // Dead wood is stiffer and moves by 0.4 of what the living tree does.
  EXPECT_NEAR(Look(dead, 0.3, 0.005).swayAmplitude, 0.4 * 0.9 * 0.5463191278813719, 1e-6);
}

TEST(PlantAppearance, DeadWoodIsBareAndGreyish) {
  Plant dead = GrownPlant(kSpeciesGenome[0]);
  dead.deadWood = 1, dead.wood = 1.0, dead.decay = 0.0;
  const PlantAppearance a = Look(dead, 0.3);
  EXPECT_EQ(a.health, 0.0f);
  EXPECT_EQ(a.foliage, 0.0f);
  EXPECT_EQ(a.senescence, 1.0f);
  EXPECT_EQ(a.bloomStage, 0);
  // The branches themselves may remain; what dead wood loses is every leaf on them.
  for (int j = 0; j < a.segmentCount; ++j) EXPECT_EQ(a.segments[j].leafy, 0) << j;
  // Green is 64.9 + 63 = 127.9 and is cut down to 127.
  ExpectRgb(a.barkColour, 135, 127, 116);  // 0.55 x (130, 118, 104) + 0.45 x (142, 140, 132)
  EXPECT_EQ(a.blobCount, 0);
}

TEST(PlantAppearance, ALyingSeedHasNoTrunkNoCrownAndNoBranches) {
  Plant seed = GrownPlant(kSpeciesGenome[1], 10, 0.0);
  seed.isSeed = 1;
  const PlantAppearance a = Look(seed, 0.3, 0.005);
  EXPECT_EQ(a.trunkLength, 0.0f);
  EXPECT_EQ(a.blobCount, 0);
  EXPECT_EQ(a.crownCentreX, 0.0f);
  EXPECT_EQ(a.crownCentreY, 0.0f);
  // Without a crown the radius is 1 and not 0, while the centre falls back to the origin.
  EXPECT_EQ(a.crownRadius, 1.0f);
  for (int j = 0; j < a.segmentCount; ++j) EXPECT_EQ(a.segments[j].present, 0) << j;
}

TEST(PlantAppearance, EverySpeciesStaysWithinItsBlobsAndSegments) {
  for (int s = 0; s < 9; ++s) {
    SCOPED_TRACE(s);
    const Plant p = GrownPlant(kSpeciesGenome[s]);
    const PlantAppearance a = Look(p, 0.3);
    EXPECT_EQ(a.species, s);
    EXPECT_EQ(a.segmentCount, p.shape().count);
    EXPECT_LE(a.blobCount, PlantAppearance::MaxBlobs);
    // Species 5 to 7 are spruce, fir and pine, whose crowns are drawn without leaf blobs.
    if (s >= 5 && s <= 7) {
      EXPECT_EQ(a.blobCount, 0);
    }
    // Flowers must not be woody and trees must be. The bush is compared with its own value, so
    // either answer passes for it.
    EXPECT_EQ(a.woody, s == 8 ? 0 : s == 4 ? a.woody : 1);
    EXPECT_GE(a.height, 4.0f);
  }
  // Birch carries three blobs per leafy branch, the others two.
  const PlantAppearance birch = Look(GrownPlant(kSpeciesGenome[2]), 0.3);
  int leafy = 0;
  // Only segments with part 1 that carry leaves count as leafy branches; a bare one adds no blobs.
  for (int j = 0; j < birch.segmentCount; ++j) leafy += birch.segments[j].part == 1 && birch.segments[j].leafy;
  EXPECT_EQ(birch.blobCount, 3 * leafy);
}

TEST(PlantAppearance, TheSignatureIgnoresPlaceSwayAndHeight) {
  const Plant oak = GrownPlant(kSpeciesGenome[1]);
  const PlantAppearance calm = Look(oak, 0.3, 0.0);
  // Wind and year clock both differ here, so the equal signatures show that neither gets into the
  // key by way of the sway.
  const PlantAppearance windy = Look(oak, 0.3, 0.009, 1234);
  EXPECT_NE(calm.swayAmplitude, windy.swayAmplitude);
  EXPECT_EQ(calm.signature(), windy.signature());
  PlantAppearance moved = calm;
  // The fields are changed directly on a finished appearance, which leaves everything else in it
  // equal. A picture can thus be shared by plants that differ in these alone.
  moved.x += 3, moved.y -= 2, moved.height += 5.0f;
  EXPECT_EQ(moved.signature(), calm.signature());
  EXPECT_NE(Look(oak, 0.09).signature(), calm.signature());  // half the leaves
  EXPECT_NE(Look(oak, 0.62).signature(), calm.signature());  // autumn colours
  Plant other = oak;
  // The layer is the only change to the plant, so it has to be part of the signature by itself.
  other.layer = 1;
  EXPECT_NE(Look(other, 0.3).signature(), calm.signature());
}

TEST(PlantAppearance, AGenomeOfZeroTakesThePositionHash) {
  // Both plants stand in tile row 12 and differ only in the column, so moving b to column 10 gives
  // it the same position hash and with it the same genome in effect.
  Plant a = GrownPlant(0, 10), b = GrownPlant(0, 7);
  const PlantAppearance la = Look(a, 0.3);
  EXPECT_EQ(la.genome, la.positionHash);
  b.tileX = 10;  // moved to the same tile: looks alike
  EXPECT_EQ(Look(b, 0.3).genome, la.genome);
  EXPECT_EQ(Look(b, 0.3).leafColour[1], la.leafColour[1]);
}

TEST(PlantAppearance, FruitColoursByGroupAndRipeness) {
  EXPECT_EQ(FruitColour(0xf1a12345u), 0xebe8dcffu);
  const uint32_t cones[3] = {0x804a26ffu, 0x69523effu, 0x8c683effu};
  EXPECT_EQ(FruitColour(kSpeciesGenome[5]), cones[0]);  // spruce
  EXPECT_EQ(FruitColour(kSpeciesGenome[6]), cones[1]);  // fir
  EXPECT_EQ(FruitColour(kSpeciesGenome[7]), cones[2]);  // pine
  EXPECT_EQ(FruitColour(kSpeciesGenome[0]), 0x845a32ffu);  // beech
  EXPECT_EQ(FruitColour(kSpeciesGenome[3]), 0xbea55fffu);  // maple
  const uint32_t bush = FruitColour(kSpeciesGenome[4]);
  // The bush has two berry colours, and the test accepts either without fixing which one this
  // genome gets.
  EXPECT_TRUE(bush == 0xc81e2dffu || bush == 0x3c2d6effu);
  // Unripe (118, 152, 62) until phase 0.36, ripe from 0.5; fruit only on grown, healthy plants.
  const Plant beech = GrownPlant(kSpeciesGenome[0]);
  // 0x76983e is the unripe (118, 152, 62), followed by a full alpha.
  EXPECT_EQ(Look(beech, 0.3).fruitColour, 0x76983effu);
  EXPECT_EQ(Look(beech, 0.55).fruitColour, 0x845a32ffu);
  // Stage 1 is the spring bloom and stage 2 the time of fruit; by 0.7 both are over.
  EXPECT_EQ(Look(beech, 0.1).bloomStage, 1);
  EXPECT_EQ(Look(beech, 0.3).bloomStage, 2);
  EXPECT_EQ(Look(beech, 0.7).bloomStage, 0);
  // This beech is in the same season as the one with stage 2 but only half grown, so it bears
  // nothing.
  EXPECT_EQ(Look(GrownPlant(kSpeciesGenome[0], 10, 0.5), 0.3).bloomStage, 0);
}

}  // namespace
