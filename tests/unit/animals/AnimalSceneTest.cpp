// The animal scene: draw records, animals inside their dens, den records and their buckets, the
// hand-over to the renderer and the den lookup of the vegetation colour.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "animals/AnimalSprites.h"

using tn::test::AnimalsOf;

namespace {

Animal At(int kind, int variant, double x, double y) {
  Animal a;
  a.kind = kind;
  a.variant = variant;
  a.x = x;
  a.y = y;
  a.age = 1e7;
  return a;
}

const AnimalScene& Built(AnimalPopulation& pop, int32_t tick = 0) {
  pop.buildScene(8, tick);
  return *AnimalsOf(pop).scenes.published();
}

}  // namespace

TEST(AnimalScene, DrawRecordsInHalfCells) {
  AnimalPopulation pop;
  Animal deer = At(AnimalDeer, 0, 10.7, 40.99);
  deer.female = 1;
  deer.facingLeft = 1;
  deer.age = 1000.0;
  AnimalsOf(pop).animals.push_back(deer);
  Animal dead = At(AnimalFox, 0, 5.0, 5.0);
  dead.dead = 1;
  AnimalsOf(pop).animals.push_back(dead);
  const AnimalScene& scene = Built(pop);
  ASSERT_EQ(scene.draws.size(), 1u);
  EXPECT_EQ(scene.draws[0].x, 21);
  EXPECT_EQ(scene.draws[0].row, 81);
  EXPECT_EQ(scene.draws[0].kind, AnimalDeer);
  EXPECT_EQ(scene.draws[0].flags, AnimalDrawFacingLeft | AnimalDrawFemale | AnimalDrawYoung);
  EXPECT_EQ(scene.bucketSize, 8);
}

TEST(AnimalScene, FishAreDrawnAroundTheirMiddleAndYoungFishSmall) {
  AnimalPopulation pop;
  Animal carp = At(AnimalFish, 2, 10.5, 20.5);
  AnimalsOf(pop).animals.push_back(carp);
  Animal fry = At(AnimalFish, 2, 10.5, 20.5);
  fry.age = 71999.0;
  AnimalsOf(pop).animals.push_back(fry);
  const AnimalScene& scene = Built(pop);
  EXPECT_EQ(scene.draws[0].row, 41 + 10 / 2 - 1);
  EXPECT_EQ(scene.draws[1].frame, 2);
  EXPECT_EQ(scene.draws[1].row, 41);
}

TEST(AnimalScene, FrameTimesFollowTheState) {
  Animal fish = At(AnimalFish, 0, 1.0, 1.0);
  EXPECT_EQ(Animal::animationFrame(fish, 17), 0);
  EXPECT_EQ(Animal::animationFrame(fish, 18), 1);
  fish.state = AnimalSwim;
  EXPECT_EQ(Animal::animationFrame(fish, 6), 1);
  Animal bird = At(AnimalBird, 0, 1.0, 1.0);
  bird.state = AnimalFly;
  const int wings[4] = {2, 3, 4, 3};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Animal::animationFrame(bird, 4 * k), wings[k]);
  bird.vy = 0.2;
  EXPECT_EQ(Animal::animationFrame(bird, 8), 3);
  Animal deer = At(AnimalDeer, 0, 12.6, 1.0);
  deer.state = AnimalWalk;
  EXPECT_EQ(Animal::animationFrame(deer, 0), (5 & 3) + 1);
  deer.running = 1;
  EXPECT_EQ(Animal::animationFrame(deer, 0), (3 & 3) + 5);
  deer.facingLeft = 1;
  EXPECT_EQ(Animal::animationFrame(deer, 0), (-4 & 3) + 5);
  Animal fox = At(AnimalFox, 0, 1.0, 1.0);
  fox.state = AnimalPounce;
  EXPECT_EQ(Animal::animationFrame(fox, 0), 6);
  fox.vy = 0.1;
  EXPECT_EQ(Animal::animationFrame(fox, 0), 7);
}

TEST(AnimalScene, DensOfSleepersAndTheirBuckets) {
  AnimalPopulation pop;
  Animal fox = At(AnimalFox, 0, 5.5, 30.99);
  fox.homeX = 5, fox.homeY = 30, fox.state = AnimalSleep;
  AnimalsOf(pop).animals.push_back(fox);  // asleep in its den: only the den shows
  Animal rabbit = At(AnimalHare, 1, 2.0, 30.99);
  rabbit.homeX = 0, rabbit.homeY = 30, rabbit.state = AnimalSleep;  // 1.5 cells from its burrow: drawn
  AnimalsOf(pop).animals.push_back(rabbit);
  Animal hare = At(AnimalHare, 0, 50.5, 30.99);
  hare.homeX = 50, hare.homeY = 30, hare.state = AnimalSleep;
  AnimalsOf(pop).animals.push_back(hare);  // a field hare's form is no den
  Animal bird = At(AnimalBird, 0, -0.5, 10.99);
  bird.homeX = -1, bird.homeY = 10;
  AnimalsOf(pop).animals.push_back(bird);  // no home: homeX below 0
  const AnimalScene& scene = Built(pop);
  ASSERT_EQ(scene.draws.size(), 3u);
  EXPECT_EQ(scene.draws[0].kind, AnimalHare);
  ASSERT_EQ(scene.dens.size(), 2u);
  EXPECT_EQ(scene.dens[0].kind, AnimalFox);
  EXPECT_EQ(scene.dens[1].variant, 1);
  // The fox den at x 5 reaches cells 2 to 11: bucket columns 0 and 1, rows 28..32 -> bucket rows 3, 4.
  const uint64_t row3 = uint64_t(3) << 32, row4 = uint64_t(4) << 32;
  EXPECT_EQ(scene.bucketRange(row3 | 0).second - scene.bucketRange(row3 | 0).first, 2u);  // both dens
  EXPECT_EQ(scene.bucketRange(row3 | 1).second - scene.bucketRange(row3 | 1).first, 1u);
  EXPECT_EQ(scene.bucketRange(row4 | 1).second - scene.bucketRange(row4 | 1).first, 1u);
  // The burrow at x 0 reaches cell -3: bucket column -1.
  EXPECT_EQ(AnimalBucketKey(-3, 30, 8), row3 | 0xffffffffu);
  EXPECT_EQ(scene.bucketRange(row3 | 0xffffffffu).second - scene.bucketRange(row3 | 0xffffffffu).first, 1u);
  for (size_t i = 1; i < scene.buckets.size(); ++i) {
    EXPECT_TRUE(scene.buckets[i - 1].key < scene.buckets[i].key ||
                (scene.buckets[i - 1].key == scene.buckets[i].key && scene.buckets[i - 1].value < scene.buckets[i].value));
  }
  EXPECT_EQ(scene.buckets.front().value < 0, true);

  // The renderer takes the scene and finds the dens cell by cell.
  EXPECT_EQ(pop.denPixelAt(5, 31), 0u);  // nothing adopted yet
  pop.adoptPublishedScene();
  EXPECT_EQ(AnimalsOf(pop).denCacheKey, -1);
  EXPECT_EQ(pop.denPixelAt(5, 31), 0x1e120affu);
  EXPECT_EQ(pop.denPixelAt(9, 30), 0x6a4a2cffu);
  EXPECT_EQ(pop.denPixelAt(0, 31), 0x24160cffu);
  EXPECT_EQ(pop.denPixelAt(20, 31), 0u);
}

// Scenes are built again in the storage of older ones: a scene of fewer animals keeps nothing of a
// bigger one built before it.
TEST(AnimalScene, ASceneOfFewerAnimalsKeepsNothingOfAnEarlierOne) {
  AnimalPopulation pop;
  for (int n = 0; n < 4; ++n) {
    Animal fox = At(AnimalFox, 0, 5.5 + 20 * n, 30.99);
    fox.homeX = 5 + 20 * n, fox.homeY = 30;
    AnimalsOf(pop).animals.push_back(fox);
  }
  for (int build = 0; build < 4; ++build) {
    Built(pop);
    pop.adoptPublishedScene();
  }
  AnimalsOf(pop).animals.resize(1);
  for (int build = 0; build < 3; ++build) {
    const AnimalScene& scene = Built(pop);
    EXPECT_EQ(scene.draws.size(), 1u);
    EXPECT_EQ(scene.dens.size(), 1u);
    for (const AnimalScene::Bucket& bucket : scene.buckets) EXPECT_EQ(bucket.value, -1);
  }
  pop.adoptPublishedScene();
  EXPECT_EQ(pop.denPixelAt(25, 31), 0u);  // the second fox's den is gone
  EXPECT_NE(pop.denPixelAt(5, 31), 0u);
}

TEST(AnimalScene, ASwimmingWalkerSinksTheLongerItIsUnderWater) {
  struct Case {
    double underWater;
    int rowOffset;  // from 2 floor(y)
  } cases[] = {{0.0, 8}, {5000.0, 19}, {4375.0, 13}};  // 15 rows: round(7.5), 15 + 4, round(11.25 + 2)
  for (const Case& c : cases) {
    AnimalPopulation pop;
    Animal rabbit = At(AnimalHare, 1, 10.5, 20.99);
    rabbit.state = AnimalSwim;
    rabbit.underWaterTime = c.underWater;
    AnimalsOf(pop).animals.push_back(rabbit);
    const AnimalScene& scene = Built(pop);
    ASSERT_EQ(scene.draws.size(), 1u);
    EXPECT_EQ(scene.draws[0].flags & AnimalDrawSwimming, AnimalDrawSwimming);
    EXPECT_EQ(scene.draws[0].row - 40, c.rowOffset) << c.underWater;
  }
}
