// What birds see of the plants on the fake world: bird trees, perches on a crown, the tree to fly to by
// mode and score, the tree a bird sits in, exhausted crowns, flock mates, seeds on the ground, nest sites.
#include <gtest/gtest.h>

#include <cmath>

#include "BirdWorld.h"
#include "StateAccess.h"
#include "ecology/plants/PlantAppearance.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

namespace {

using tn::test::BirdWorld;
using tn::test::kBirdTreeGenome;

// A generator state whose next draw is below (or from) the bound.
uint32_t StateWithFirstDraw(bool below, double bound) {
  // The search starts at 1 because a xorshift generator in state 0 yields nothing but zeros. The
  // state returned is the one before the tested draw, so a world given this state repeats that
  // draw as its next one.
  for (uint32_t state = 1;; ++state) {
    XorShift32 g(state);
    if ((g.uniform() < bound) == below) return state;
  }
}

// Index of a grown shape cell of that part, -1 when none.
int GrownCell(const Plant& p, int part) {
  // The shape list and the plant's own shapeCells run in parallel: the same k names a cell's part
  // and offset in one and its grown amount in the other. The first match wins, and callers use k
  // for both lists.
  const PlantShapeList& shape = p.shape();
  for (int k = 0; k < shape.count; ++k) {
    if (shape.cells[k].part == part && p.shapeCells[k] > 0.0) return k;
  }
  return -1;
}

// Only the grown amount of the foliage is zeroed; the shape and the other parts stay. The plant
// can therefore still be picked as a tree while findPerch has no crown tile to offer.
void StripFoliage(Plant& p) {
  const PlantShapeList& shape = p.shape();
  for (int k = 0; k < shape.count; ++k) {
    if (shape.cells[k].part == PlantFoliage) p.shapeCells[k] = 0.0;
  }
}

}  // namespace

TEST(BirdTrees, AWorldWithoutPlantsHasNoTreeAndNoSeedAndDrawsNothing) {
  BirdWorld w;
  Animal& bird = w.bird(BirdBlackbird, 40.5, 40.99);
  // Read after the bird is placed, so only draws made by the three queries could change it. Equal
  // states at the end show that an empty plant list costs no random number, which keeps replayed
  // sequences in step.
  const uint32_t before = AnimalsOf(w.pop).rng.state;
  double x = 0.0, y = 0.0;
  EXPECT_EQ(w.birds().countBirdTrees(), 0);
  EXPECT_EQ(w.birds().chooseTree(bird, TreeAny, x, y, false), -1);
  EXPECT_EQ(w.birds().nearestGroundSeed(bird), -1);
  EXPECT_EQ(AnimalsOf(w.pop).rng.state, before);
}

// Most rows change one thing against the first, which counts. Growth of exactly 0.3 is too small
// and 0.31 is enough; a dead plant without any growth still counts with 0.5 wood, but not with
// 0.3.
TEST(BirdTrees, FlowersSeedsMarkedAndSmallPlantsAreNoBirdTrees) {
  struct Case {
    uint32_t genome;
    double grown;
    int seed, marked, deadWood;
    double wood;
    bool birdTree;
  } cases[] = {
      {kBirdTreeGenome[0], 1.0, 0, 0, 0, 0.0, true},   {kBirdTreeGenome[8], 1.0, 0, 0, 0, 0.0, false},
      {kBirdTreeGenome[0], 1.0, 1, 0, 0, 0.0, false},  {kBirdTreeGenome[0], 1.0, 0, 1, 0, 0.0, false},
      {kBirdTreeGenome[0], 0.3, 0, 0, 0, 0.0, false},  {kBirdTreeGenome[0], 0.31, 0, 0, 0, 0.0, true},
      {kBirdTreeGenome[4], 1.0, 0, 0, 0, 0.0, true},   {kBirdTreeGenome[0], 0.0, 0, 0, 1, 0.5, true},
      {kBirdTreeGenome[0], 0.0, 0, 0, 1, 0.3, false},
  };
  // This world collects a copy of each row's plant, so the count is also checked over a mixed
  // list. All nine stand on the same tile and four of them count, so plants are counted and not
  // tiles.
  BirdWorld all;
  int expected = 0;
  for (const Case& c : cases) {
    BirdWorld w;
    Plant& p = w.plant(c.genome, 5, 14, c.grown);
    p.isSeed = uint8_t(c.seed), p.removeMark = uint8_t(c.marked), p.deadWood = uint8_t(c.deadWood), p.wood = c.wood;
    EXPECT_EQ(w.birds().countBirdTrees(), c.birdTree ? 1 : 0) << c.genome << " " << c.grown << " " << c.wood;
    tn::test::PlantsOf(all.plants).plants.push_back(p);
    expected += c.birdTree;
  }
  EXPECT_EQ(all.birds().countBirdTrees(), expected);
}

TEST(BirdTrees, APerchLiesInsideAGrownFoliageTileWithTwoOpenCellsAndABranchBelow) {
  BirdWorld w;
  // Row 120 is the top of tile row 15, directly under the plant's tile row 14 (rows 112 to 119),
  // so the tree stands on the ground and its crown is in open air.
  w.groundFrom(120);
  w.plant(kBirdTreeGenome[0], 5, 14);
  const Plant& p = w.plants.records()[0];
  PlantAppearance look;
  p.appearance(look, 8, 0.3, 0, 0.0);
  // The perch is drawn at random, so twenty perches are checked against the same rules.
  for (int n = 0; n < 20; ++n) {
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(w.birds().findPerch(0, x, y));
    const int column = int(x), row = int(y);
    // A perch is the middle of a cell in x and just above its lower edge in y. Truncating y
    // therefore gives the cell the feet are in, and the branch is looked for in the row below.
    EXPECT_EQ(x, column + 0.5);
    EXPECT_EQ(y, row + 0.99);
    EXPECT_GE(column % 8, 1);
    EXPECT_LE(column % 8, 6);
    // With the row at 2 to 6 within its tile, the head cell above and the branch cell below (7 at
    // most) both lie in the same foliage tile. A perch in row 7 would need a branch from the next
    // tile.
    EXPECT_GE(row % 8, 2);
    EXPECT_LE(row % 8, 6);
    bool onFoliage = false;
    const PlantShapeList& shape = p.shape();
    for (int k = 0; k < shape.count; ++k) {
      // Shape offsets are in tiles relative to the plant's tile, so the perch cell is divided by 8
      // before it is compared.
      onFoliage = onFoliage || (shape.cells[k].part == PlantFoliage && p.shapeCells[k] > 0.0 &&
                                p.tileX + shape.cells[k].dx == column / 8 && p.tileY + shape.cells[k].dy == row / 8);
    }
    EXPECT_TRUE(onFoliage);
    EXPECT_TRUE(w.cells.isOpen(column, row) && w.cells.isOpen(column, row - 1));
    // The plant's tile begins at cell 40, 112 (5 * 8 and 14 * 8), and subtracting that gives
    // picture coordinates, which are negative above or left of the tile. Row + 1 is the cell under
    // the feet.
    EXPECT_NE(look.pixel(column - 40, row + 1 - 112, 8, 1, 1) & 0xffu, 0u);
  }
}

// Each of the 48 tries first draws a shape cell and stops there if it is not grown foliage, so a
// bare crown costs exactly 48 draws. Code that replays the generator depends on this number.
TEST(BirdTrees, ACrownWithoutGrownFoliageGivesNoPerchAfter48Draws) {
  BirdWorld w;
  Plant& p = w.plant(kBirdTreeGenome[0], 5, 14);
  StripFoliage(p);
  const uint32_t before = AnimalsOf(w.pop).rng.state;
  double x = -1.0, y = -1.0;
  EXPECT_FALSE(w.birds().findPerch(0, x, y));
  EXPECT_EQ(BirdWorld::drawsBetween(before, AnimalsOf(w.pop).rng.state), 48);
  // A failed search leaves the caller's x as it was.
  EXPECT_EQ(x, -1.0);
  // A crown buried in rock has foliage but no open place: 48 tries, each of one or three draws.
  BirdWorld rock;
  rock.groundFrom(0);
  rock.plant(kBirdTreeGenome[0], 5, 14);
  const uint32_t start = AnimalsOf(rock.pop).rng.state;
  EXPECT_FALSE(rock.birds().findPerch(0, x, y));
  const int draws = BirdWorld::drawsBetween(start, AnimalsOf(rock.pop).rng.state);
  // A try that hits foliage takes two more draws for the place within the tile. Five such tries
  // would make 48 + 10 = 58 draws, so the surplus over 48 is even, and at least 2 as soon as one
  // try hits foliage.
  EXPECT_GE(draws, 48 + 2);
  EXPECT_LE(draws, 48 * 3);
  EXPECT_EQ((draws - 48) % 2, 0);
}

// The near tree's centre is at 3.5 * 8 = 28, right at the bird. Chance adds less than 48 to a
// score, so the bare tree stays below 48 and the other starts at 112: the bare one is best for
// every draw, and its lack of a perch ends the choice with -1.
TEST(BirdTrees, WhenTheBestTreeOffersNoPerchTheNextBestIsNotTried) {
  BirdWorld w;
  w.plant(kBirdTreeGenome[0], 3, 14);
  w.plant(kBirdTreeGenome[0], 17, 14);
  StripFoliage(tn::test::PlantsOf(w.plants).plants[0]);
  Animal& bird = w.bird(BirdBlackbird, 28.0, 112.0);  // beside the bare tree, 112 cells from the other
  double x = 0.0, y = 0.0;
  EXPECT_EQ(w.birds().chooseTree(bird, TreeAny, x, y, false), -1);
  std::vector<Plant>& list = tn::test::PlantsOf(w.plants).plants;
  // With the bare tree gone the other moves up to index 0, which is why 0 is expected now. The
  // same bird finds a perch there, so distance was not what refused it before.
  list.erase(list.begin());
  EXPECT_EQ(w.birds().chooseTree(bird, TreeAny, x, y, false), 0);
  EXPECT_EQ(w.birds().plantAtCell(int(x), int(y)), 0);
}

TEST(BirdTrees, TheScoreWeighsDistanceChanceAndInsects) {
  // Two beeches 56 and 120 cells away; the scores are replayed from the generator.
  for (bool explore : {false, true}) {
    for (int mode : {TreeAny, TreeForage}) {
      for (uint32_t seed : {0x1234u, 0xbeefu, 0x7f4a7c15u, 0x51u, 0x9999u}) {
        BirdWorld w;
        w.plant(kBirdTreeGenome[0], 10, 14).insects = 0.3;
        w.plant(kBirdTreeGenome[0], 2, 14).insects = 0.9;
        // The bird is at height 112, level with the trees' reference row, so the replay below
        // needs only the horizontal distance.
        Animal& bird = w.bird(BirdBlackbird, 140.0, 112.0);
        // Set after plants and bird are placed, so that chooseTree and the replay start from the
        // same state. The replay then takes one draw per tree in list order; another order would
        // pair the draws with the wrong trees.
        AnimalsOf(w.pop).rng.state = seed;
        XorShift32 g(seed);
        double score[2];
        const double insects[2] = {0.3, 0.9};
        for (int i = 0; i < 2; ++i) {
          const double dx = (w.plants.records()[size_t(i)].tileX + 0.5) * 8.0 - 140.0;
          const double d = std::sqrt(dx * dx);
          const double u = g.uniform();
          // The lowest score wins. Without exploring, the near tree gets 56 to 104 and the far one
          // 120 to 168, so distance decides. Exploring shrinks distance to 0.3 and widens chance
          // to 320, so either can win.
          score[i] = explore ? u * 320.0 + 0.3 * d : u * 48.0 + d;
          // Missing insects cost up to 160. Here the near tree pays 0.7 * 160 = 112 and the far
          // one 0.1 * 160 = 16, so without exploring the ranges become 168 to 216 and 136 to 184,
          // and the far tree can win.
          if (mode == TreeForage) score[i] += (1.0 - insects[i]) * 160.0;
        }
        const int expected = score[1] < score[0] ? 1 : 0;
        double x = 0.0, y = 0.0;
        EXPECT_EQ(w.birds().chooseTree(bird, mode, x, y, explore), expected) << explore << mode << seed;
      }
    }
  }
}

TEST(BirdTrees, ModesKeepRipeSeedTreesOrCrownsWithInsects) {
  struct Case {
    int species;
    int mode;
    double year;
    double insects;
    int deadWood;
    bool chosen;
  } cases[] = {
      {1, TreeSeeds, 0.5, 1.0, 0, true},     {4, TreeSeeds, 0.5, 1.0, 0, true},
      {1, TreeSeeds, 0.42, 1.0, 0, false},   {1, TreeSeeds, 0.62, 1.0, 0, false},
      {0, TreeSeeds, 0.5, 1.0, 0, false},    {0, TreeForage, 0.3, 0.2, 0, true},
      {0, TreeForage, 0.3, 0.19, 0, false},  {0, TreeForage, 0.8, 1.0, 0, false},
      {5, TreeForage, 0.8, 1.0, 0, true},    {0, TreeForage, 0.3, 1.0, 1, false},
      {0, TreeAny, 0.3, 1.0, 1, true},       {0, TreeAny, 0.8, 0.0, 0, true},
  };
  for (const Case& c : cases) {
    BirdWorld w;
    w.cells.clockYearFraction = c.year;
    Plant& p = w.plant(kBirdTreeGenome[c.species], 5, 14);
    p.insects = c.insects;
    // Wood of 1.0 keeps the dead plant a bird tree, so a refusal comes from the mode and not from
    // the tree test.
    if (c.deadWood) p.deadWood = 1, p.wood = 1.0;
    Animal& bird = w.bird(BirdBlackbird, 60.0, 100.0);
    double x = 0.0, y = 0.0;
    EXPECT_EQ(w.birds().chooseTree(bird, c.mode, x, y, false), c.chosen ? 0 : -1)
        << c.species << " " << c.mode << " " << c.year;
  }
}

// Forty tiles are 320 cells. From 43 the centre at 364 is 321 cells away and the tree is ignored;
// from 45 it is 319 away and chosen.
TEST(BirdTrees, TreesBeyond40TilesAreNotSeen) {
  BirdWorld w(480, 160);
  w.plant(kBirdTreeGenome[0], 45, 14);  // centre at 364
  double x = 0.0, y = 0.0;
  EXPECT_EQ(w.birds().chooseTree(w.bird(BirdBlackbird, 43.0, 112.0), TreeAny, x, y, false), -1);
  EXPECT_EQ(w.birds().chooseTree(w.bird(BirdBlackbird, 45.0, 112.0), TreeAny, x, y, false), 0);
}

TEST(BirdTrees, TheTreeABirdSitsInIsFoundAgainAfterThePlantListChanged) {
  BirdWorld w;
  w.plant(kBirdTreeGenome[0], 5, 14);
  const Plant& p = w.plants.records()[0];
  const int k = GrownCell(p, PlantFoliage);
  ASSERT_GE(k, 0);
  // The tile offset becomes a world cell, and + 3 moves it to the middle of the 8-cell tile, away
  // from the edges.
  const int column = (5 + p.shape().cells[k].dx) * 8 + 3, row = (14 + p.shape().cells[k].dy) * 8 + 3;
  EXPECT_EQ(w.birds().plantAtCell(column, row), 0);
  EXPECT_EQ(w.birds().plantAtCell(column, 14 * 8 + 8 + 3), -1);  // the soil tile under the plant

  Animal& bird = w.bird(BirdBlackbird, column + 0.5, row + 0.5);
  // A binding is an index together with the tile of the plant meant, so a shifted list can be
  // noticed.
  bird.treeIndex = 0, bird.treeX = 5, bird.treeY = 14;
  bird.x = 150.0;  // a valid binding holds wherever the bird is
  EXPECT_EQ(w.birds().birdTree(bird), 0);
  // The list was compacted: index 0 now names another plant.
  std::vector<Plant>& list = tn::test::PlantsOf(w.plants).plants;
  // The new front entry pushes the tree to index 1. Its tile differs from the stored 5, 14, so the
  // old index no longer fits; birdTree must return 1 and also write it back into the bird.
  list.insert(list.begin(), Plant{});
  list[0].tileX = 15, list[0].tileY = 2, list[0].isSeed = 1;
  bird.x = column + 0.5;
  EXPECT_EQ(w.birds().birdTree(bird), 1);
  EXPECT_EQ(bird.treeIndex, 1);
  EXPECT_EQ(bird.treeX, 5);
  EXPECT_EQ(bird.treeY, 14);
  // Now no plant stands on the stored tile and the bird is far from the crown, so the binding is
  // given up and the stored index cleared to -1.
  bird.treeX = 6;
  bird.x = 150.0;
  EXPECT_EQ(w.birds().birdTree(bird), -1);
  EXPECT_EQ(bird.treeIndex, -1);
}

// Only a bird in AnimalForage with plantIndex -1 and off the ground can find its crown exhausted.
// It does so when it sits in no tree, or when the insects are below 0.1; exactly 0.1 is still
// enough.
TEST(BirdTrees, ACrownIsExhaustedForAForagerInTheAirOrBelowATenthOfItsInsects) {
  struct Case {
    int state;
    int plantIndex;
    bool onGround, inTree;
    double insects;
    bool exhausted;
  } cases[] = {
      {AnimalRest, -1, false, true, 0.0, false},  {AnimalForage, 3, false, true, 0.0, false},
      {AnimalForage, -1, true, false, 0.0, false}, {AnimalForage, -1, false, true, 0.09, true},
      {AnimalForage, -1, false, true, 0.1, false}, {AnimalForage, -1, false, false, 1.0, true},
  };
  for (const Case& c : cases) {
    BirdWorld w;
    w.groundFrom(120);
    Plant& p = w.plant(kBirdTreeGenome[0], 5, 14);
    p.insects = c.insects;
    const int k = GrownCell(p, PlantFoliage);
    double x = (5 + p.shape().cells[k].dx) * 8 + 3.5, y = (14 + p.shape().cells[k].dy) * 8 + 3.99;
    // Column 150 is far from the tree on tile 5, so this puts the bird in open air. The next line
    // overrides the height for birds on the ground, just above row 120.
    if (!c.inTree) x = 150.5, y = 60.99;
    if (c.onGround) x = 150.5, y = 119.99;
    Animal& bird = w.bird(BirdBlackbird, x, y);
    bird.state = c.state;
    bird.plantIndex = c.plantIndex;
    EXPECT_EQ(w.birds().crownExhausted(bird), c.exhausted) << c.state << c.plantIndex << c.onGround << c.insects;
  }
}

// The first two rows follow; each later one breaks a single condition: species, mate's species,
// own nest, season (0.1 is inside the window, 0.02 and 0.3 outside), insects below 0.3, a mate
// bound for the bird's own place, or a draw not below 0.7.
TEST(BirdTrees, BlueTitsAndSparrowsFollowTheNearestFlockMateOutsideTheBreedingWindow) {
  struct Case {
    int variant, mateVariant;
    int home;
    double year;
    double insects;
    double mateGoalX;
    bool drawBelow;
    bool follows;
  } cases[] = {
      {BirdBlueTit, BirdBlueTit, -1, 0.3, 0.5, 60.0, true, true},
      {BirdSparrow, BirdSparrow, -1, 0.02, 0.3, 60.0, true, true},
      {BirdBlackbird, BirdBlackbird, -1, 0.3, 0.5, 60.0, true, false},
      {BirdBlueTit, BirdSparrow, -1, 0.3, 0.5, 60.0, true, false},
      {BirdBlueTit, BirdBlueTit, 40, 0.3, 0.5, 60.0, true, false},
      {BirdBlueTit, BirdBlueTit, -1, 0.1, 0.5, 60.0, true, false},
      {BirdBlueTit, BirdBlueTit, -1, 0.3, 0.29, 60.0, true, false},
      {BirdBlueTit, BirdBlueTit, -1, 0.3, 0.5, 140.0, true, false},  // the mate flies right here
      {BirdBlueTit, BirdBlueTit, -1, 0.3, 0.5, 60.0, false, false},
  };
  for (const Case& c : cases) {
    BirdWorld w;
    w.cells.clockYearFraction = c.year;
    w.plant(kBirdTreeGenome[0], 5, 14).insects = c.insects;
    Animal& mate = w.bird(c.mateVariant, 70.0, 90.0);
    mate.state = AnimalFly, mate.nextState = AnimalForage;
    mate.treeIndex = 0, mate.treeX = 5, mate.treeY = 14;
    mate.goalX = c.mateGoalX, mate.goalY = 100.0;
    w.bird(c.variant, 140.0, 100.0).homeX = c.home;
    Animal& bird = AnimalsOf(w.pop).animals[1];
    // Set last, so that the first draw inside followFlock is the one the row asks for.
    AnimalsOf(w.pop).rng.state = StateWithFirstDraw(c.drawBelow, 0.7);
    EXPECT_EQ(w.birds().followFlock(bird), c.follows) << c.variant << c.mateVariant << c.year << c.insects;
    EXPECT_EQ(AnimalsOf(w.pop).counters[AnimalCounter::FollowedTheFlock], c.follows ? 1 : 0);
    if (!c.follows) continue;
    EXPECT_EQ(bird.state, AnimalFly);
    EXPECT_EQ(bird.nextState, AnimalForage);
    EXPECT_EQ(bird.treeIndex, 0);
    EXPECT_EQ(bird.treeX, 5);
    EXPECT_EQ(bird.plantIndex, -1);
    EXPECT_EQ(bird.bestDistance, 1e30);
    // The follower takes over the mate's tree but needs a goal of its own, which must lie in that
    // tree's crown.
    EXPECT_EQ(w.birds().plantAtCell(int(bird.goalX), int(bird.goalY)), 0);
  }
}

TEST(BirdTrees, TheNearestLyingSeedNotFromASeedTile) {
  BirdWorld w(480, 160);
  // Seeds are appended in call order, and the expected results are these indices: 2 for the seed
  // on tile 16, 4 for the one on tile 2.
  auto seed = [&w](int tx, int ty, int seedTile, int marked) {
    Plant& p = tn::test::PlantsOf(w.plants).plants.emplace_back();
    p.tileX = tx, p.tileY = ty, p.isSeed = 1, p.seedTile = uint8_t(seedTile), p.removeMark = uint8_t(marked);
  };
  seed(10, 14, 1, 0);  // nearest, but from a seed tile
  seed(11, 14, 0, 1);  // marked
  seed(16, 14, 0, 0);
  seed(14, 5, 0, 0);   // centre 116, 48: farther up
  seed(2, 14, 0, 0);
  w.plant(kBirdTreeGenome[0], 12, 14);  // a grown plant is no seed
  Animal& bird = w.bird(BirdBlackbird, 100.0, 110.0);
  EXPECT_EQ(w.birds().nearestGroundSeed(bird), 2);
  // From 10 the seed centred at 20 is nearest. From 470 the closest centre, 132, is 338 cells away
  // and beyond reach.
  bird.x = 10.0;
  EXPECT_EQ(w.birds().nearestGroundSeed(bird), 4);
  bird.x = 470.0;  // every seed more than 320 cells away
  EXPECT_EQ(w.birds().nearestGroundSeed(bird), -1);
}

TEST(BirdTrees, ANestSiteIsRefusedOnlyWhenAnotherNestIsNearInBothAxes) {
  // Nests of the same species keep 24 cells, of another species 8 cells, in x or in y.
  struct Case {
    int otherVariant;
    int dx, dy;
    bool free;
  } cases[] = {
      {BirdBlackbird, 23, 23, false}, {BirdBlackbird, 24, 0, true},  {BirdBlackbird, 0, 24, true},
      {BirdBlackbird, 10, 30, true},  {BirdBlackbird, -23, -5, false}, {BirdRobin, 7, 7, false},
      {BirdRobin, 8, 0, true},        {BirdRobin, 3, -8, true},
  };
  for (const Case& c : cases) {
    BirdWorld w;
    Animal& other = w.bird(c.otherVariant, 0.0, 0.0);
    // The other bird itself is at 0, 0, so only its nest can refuse the site. Negative offsets
    // show that the distance counts without its sign.
    other.homeX = 80 + c.dx, other.homeY = 60 + c.dy;
    Animal& bird = w.bird(BirdBlackbird, 80.5, 59.99);
    EXPECT_EQ(w.birds().nestSiteFree(bird, 80, 60), c.free) << c.otherVariant << " " << c.dx << " " << c.dy;
  }
  // Walkers' homes and birds without a nest do not count.
  BirdWorld w;
  Animal& fox = w.bird(0, 0.0, 0.0);
  // The fox's home is the very site asked for, so it would refuse the site if homes of other kinds
  // counted.
  fox.kind = AnimalFox, fox.homeX = 80, fox.homeY = 60;
  w.bird(BirdBlackbird, 80.5, 60.0);
  EXPECT_TRUE(w.birds().nestSiteFree(AnimalsOf(w.pop).animals[1], 80, 60));
}
