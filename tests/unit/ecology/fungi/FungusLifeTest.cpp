// The fungi's life on a fake world: spawning by season and on dead wood, growth booked exactly against
// the soil, drought, flooding and old age, spores and their limit, spore flight and settling, seed tiles.
#include <gtest/gtest.h>

#include "FungusTestWorld.h"
#include "world/core/PositionHash.h"
#include "StateAccess.h"
#include "world/core/TimeUnits.h"

namespace {

using tn::test::Autumn;
using tn::test::FungusWorld;
using tn::test::WinterRest;

// A step so long that every chance of the spawning is certain.
constexpr double kCertain = 1e6;

TEST(FungusSpawn, AutumnMakesAGroundFungusAboveMoistOpenSoilWithTheDrawsInOrder) {
  FungusWorld w;
  w.soil(2, 3) = 2.0;
  w.hooks.openTopped = {{2, 3}};
  // A second generator with the same seed replays the draws the spawning should make. Both the
  // order and the number of draws matter, because the final states are compared as well.
  XorShift32 expected{FungusPopulationSeed};
  w.spawn(Autumn(kCertain));

  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  expected.uniform();  // the tile
  expected.uniform();  // the chance, 0.3 x 0.8 x p >= 1 in the open
  const double kindDraw = expected.uniform();
  const int32_t seed = int32_t(expected.next());
  // One spawn call makes four attempts. The first uses four draws (tile, chance, kind, seed); the
  // other three stop after the tile draw, so seven draws are expected in all.
  for (int attempt = 1; attempt < 4; ++attempt) expected.uniform();  // the tile is taken now
  const Fungus& f = tn::test::FungiOf(w.population).fungi[0];
  EXPECT_EQ(f.tileX, 2);
  // The fungus stands in the tile above its soil: moist earth at row 3 gives a fungus at row 2.
  EXPECT_EQ(f.tileY, 2);
  // The kind draw is split at 0.2 and 0.4, so for example 0.3 gives kind 1 and 0.7 gives kind 2.
  EXPECT_EQ(f.kind, kindDraw < 0.2 ? 0 : kindDraw < 0.4 ? 1 : 2);
  EXPECT_EQ(f.seed, seed);
  EXPECT_EQ(f.size, 0.0);
  EXPECT_EQ(f.waiting, 0);
  EXPECT_EQ(tn::test::FungiOf(w.population).generator.state, expected.state);
}

TEST(FungusSpawn, NothingInWinterRestOnDrySoilOrAtTheLimitOf200) {
  struct Case {
    const char* name;
    tn::FungusSeason season;
    double moisture;
    size_t present;
  };
  // Each case breaks one condition. Moisture 0.99 stops only the ground fungus at column 2; the
  // dead wood at column 9 has its own moist soil and still gets a tree fungus. Winter rest and a
  // full population stop both ways of spawning.
  const Case cases[] = {{"winter rest", WinterRest(kCertain), 2.0, 0},
                        {"soil below 1", Autumn(kCertain), 0.99, 0},
                        {"200 fungi", Autumn(kCertain), 2.0, 200}};
  for (const Case& c : cases) {
    FungusWorld w;
    w.soil(2, 3) = c.moisture;
    w.soil(9, 3) = 2.0;
    w.hooks.openTopped = {{2, 3}};
    w.deadWood(9, 2);
    // The fillers share one far tile, since only their number counts towards the limit.
    for (size_t i = 0; i < c.present; ++i) w.add(FungusCaps, 40, 40);
    w.spawn(c.season);
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi.size(), c.present + (std::string(c.name) == "soil below 1" ? 1u : 0u)) << c.name;
    for (size_t i = c.present; i < tn::test::FungiOf(w.population).fungi.size(); ++i) {
      EXPECT_EQ(tn::test::FungiOf(w.population).fungi[i].kind, FungusTree) << c.name;  // only the dead wood's fungus
    }
  }
}

TEST(FungusSpawn, AtMostThreeLiveTreeFungiShareOneDeadWood) {
  FungusWorld w;
  w.deadWood(5, 2);
  // Moisture 0.3 is just enough for a tree fungus, far less than the 1 a ground fungus needs.
  w.soil(5, 3) = 0.3;
  for (int i = 0; i < 5; ++i) w.spawn(Autumn(kCertain));
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 3u);
  for (const Fungus& f : tn::test::FungiOf(w.population).fungi) {
    EXPECT_EQ(f.kind, FungusTree);
    EXPECT_EQ(f.tileX, 5);
    EXPECT_EQ(f.tileY, 2);
  }
  tn::test::FungiOf(w.population).fungi[0].dead = 1;  // a dead one leaves room for one more
  w.spawn(Autumn(kCertain));
  // Spawning does not remove dead entries, so the list holds three live fungi and the dead one.
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi.size(), 4u);
}

TEST(FungusSpawn, NoTreeFungusOnRottenWoodOrOverDrySoil) {
  // Each pair spoils one condition and keeps the other good: wood decayed to 0.81 over moist soil,
  // then fairly fresh wood over soil at 0.29, just under the 0.3 that suffices in the test above.
  for (const auto& [decay, moisture] : {std::pair{0.81, 1.0}, std::pair{0.2, 0.29}}) {
    FungusWorld w;
    w.deadWood(5, 2, decay);
    w.soil(5, 3) = moisture;
    w.spawn(Autumn(kCertain));
    EXPECT_TRUE(tn::test::FungiOf(w.population).fungi.empty()) << decay << " " << moisture;
  }
}

TEST(FungusLife, GrowthTakesExactlyWhatTheSoilGaveAndBooksTheFungusRoundingToTheReservoir) {
  FungusWorld w;
  w.soil(2, 3) = 1.1;
  Fungus& f = w.add(FungusPorcini);
  // An uneven size makes the additions round, which is what the exact bookkeeping below has to
  // absorb.
  f.size = 0.123456789;
  tn::FungusSeason season = Autumn(0.7);
  season.factor = 0.77;
  for (int i = 0; i < 50; ++i) {
    const double soilBefore = w.soil(2, 3);
    const double sizeBefore = tn::test::FungiOf(w.population).fungi[0].size;
    const double reservoirBefore = w.cells.reservoir;
    w.tick(season);
    const double given = soilBefore - w.soil(2, 3);
    // The amount is season factor times 0.0004 per unit times the step: 0.77 x 0.0004 x 0.7 =
    // 0.0002156. Fifty such ticks take about 0.011 from 1.1, so the soil never becomes the limit.
    EXPECT_NEAR(given, 0.77 * 0.0004 * 0.7, 1e-15);
    // This comparison is exact on purpose. What the size loses to rounding must appear in the
    // reservoir, or small errors would add up to water that nobody can account for.
    EXPECT_EQ(given, (tn::test::FungiOf(w.population).fungi[0].size - sizeBefore) + (w.cells.reservoir - reservoirBefore)) << i;
  }
}

TEST(FungusLife, GrowthIsBoundedByTheSeasonTheSoilAbove03AndFullSize) {
  struct Case {
    double moisture, size, grown;
  };
  // The cases in turn: the season allows 0.0004; the soil has only 0.0001 above 0.3; the fungus
  // lacks only 0.0001 to full size; soil at exactly 0.3 gives nothing.
  const Case cases[] = {{2.0, 0.0, 0.0004}, {0.3001, 0.0, 0.3001 - 0.3}, {2.0, 0.9999, 1.0}, {0.3, 0.5, 0.5}};
  for (const Case& c : cases) {
    FungusWorld w;
    w.soil(2, 3) = c.moisture;
    w.add(FungusFlyAgaric).size = c.size;
    w.tick(Autumn());
    EXPECT_NEAR(tn::test::FungiOf(w.population).fungi[0].size, c.grown, 1e-15) << c.moisture << " " << c.size;
    // Soil, fungus and reservoir together must still hold exactly the water the case started with.
    EXPECT_EQ(w.soil(2, 3) + tn::test::FungiOf(w.population).fungi[0].size + w.cells.reservoir, c.moisture + c.size);
  }
}

TEST(FungusLife, WinterRestAgesFourTimesAsFastWithoutGrowth) {
  FungusWorld w;
  w.soil(2, 3) = 2.0;
  w.add(FungusCaps).size = 0.5;
  w.tick(WinterRest(10.0));
  // Ten units of winter rest count as 40 of age, while size and soil stay untouched even though
  // the soil is moist.
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].age, 40.0);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].size, 0.5);
  EXPECT_EQ(w.soil(2, 3), 2.0);
}

TEST(FungusLife, DroughtKillsAfter120000UnitsAndTheWaterGoesBack) {
  // Soil at exactly 0.3 counts as dry, and so does having no soil tile at all; both must lead to
  // the same end.
  for (const bool soilTile : {true, false}) {
    FungusWorld w;
    if (soilTile) w.soil(2, 3) = 0.3;
    w.add(FungusPorcini).size = 0.4;
    for (int i = 0; i < 120; ++i) w.tick(Autumn(1000.0));
    ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
    // 120 ticks of 1000 units reach the limit of 120000 exactly, and the fungus still lives. Only
    // the next tick goes past it, so the comparison is strict.
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].dryTime, DayUnits);
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].size, 0.4);
    w.tick(Autumn(1000.0));
    EXPECT_TRUE(tn::test::FungiOf(w.population).fungi.empty());
    // The whole size returns as water in a single booking.
    EXPECT_EQ(w.hooks.returned, std::vector<double>{0.4});
  }
}

TEST(FungusLife, MoistSoilResetsTheDryTimeAndOldAgeKills) {
  FungusWorld w;
  w.soil(2, 3) = 2.0;
  Fungus& f = w.add(FungusCaps, 2, 2, 99);
  f.dryTime = 5000.0;
  // The lifetime follows from the seed alone, so the test can work it out in advance. It lies
  // within 30% of 480000, that is from 336000 to 624000 units.
  const double lifetime = FungusLifetime(99);
  EXPECT_GE(lifetime, 0.7 * 480000.0);
  EXPECT_LE(lifetime, 1.3 * 480000.0);
  // The first tick brings the age to exactly the lifetime, which is survived; the second exceeds
  // it.
  f.age = lifetime - 1.0;
  w.tick(Autumn());
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].dryTime, 0.0);
  w.tick(Autumn());
  EXPECT_TRUE(tn::test::FungiOf(w.population).fungi.empty());
}

TEST(FungusLife, AFlooded30000UnitsFungusDrownsIntoTheFirstWetCellAboveItsRoot) {
  FungusWorld w;
  w.soil(2, 3) = 0.3;  // no growth, so the amounts stay round
  w.cells.masses[w.cells.at(20, 21)] = 0.5f;  // the flood test cell, the lowest wet one of the column
  Fungus& f = w.add(FungusFlyAgaric);
  f.size = 0.6;
  f.age = 1000.0;
  // One tick of one unit reaches 30000 and is survived, the next one kills: the same strict limit
  // as for drought and age.
  f.floodedTime = 29999.0;
  w.tick(Autumn());
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].floodedTime, 30000.0);
  w.tick(Autumn());
  EXPECT_TRUE(tn::test::FungiOf(w.population).fungi.empty());
  ASSERT_EQ(w.hooks.organic.size(), 1u);
  // The organic matter goes into the wet cell, separately from the water: the full 0.6 is still
  // returned.
  EXPECT_EQ(w.hooks.organic[0], std::make_tuple(20, 21, 0.3));
  EXPECT_EQ(w.hooks.returned, std::vector<double>{0.6});
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi.size(), 0u);
}

TEST(FungusLife, ATreeFungusDiesWithItsDeadWoodAndIsNeverFlooded) {
  FungusWorld w;
  w.soil(5, 3) = 0.3;
  w.deadWood(5, 2);
  w.add(FungusTree, 5, 2).size = 0.25;
  w.cells.fillTile(5, 2, 1.0f);
  // The flood time is already past the 30000 that drowns a ground fungus and the whole tile is
  // under water, so surviving this tick shows that flooding does not apply to tree fungi.
  tn::test::FungiOf(w.population).fungi[0].floodedTime = 40000.0;
  w.tick(Autumn());
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  // With the dead wood gone the fungus dies on the next tick, without waiting for drought or age,
  // and its water is returned.
  w.plants.clear();
  w.tick(Autumn());
  EXPECT_TRUE(tn::test::FungiOf(w.population).fungi.empty());
  EXPECT_EQ(w.hooks.returned, std::vector<double>{0.25});
}

// One starting point for the spore test. The timer is set so that one tick of one unit reaches
// 20000, either exactly (19999.0) or by half a unit over, and both must release. The number of
// spores already present decides how much room is left: 199 leaves one place, 200 leaves none.
struct SporeCase {
  int kind;
  double timer;
  size_t sporesBefore;
};

TEST(FungusSpores, AMiddleAgedFungusReleasesOneToThreeSporesUpToTheLimitOf200) {
  const SporeCase cases[] = {{FungusPorcini, 19999.5, 0}, {FungusTree, 19999.0, 0}, {FungusCaps, 19999.5, 199},
                             {FungusFlyAgaric, 19999.5, 200}};
  for (const SporeCase& c : cases) {
    FungusWorld w;
    w.soil(2, 3) = 2.0;
    w.deadWood(2, 2);
    Fungus& f = w.add(c.kind, 2, 2, 1234);
    f.size = 0.8;
    f.age = 0.5 * FungusLifetime(1234);
    f.sporeTimer = c.timer;
    tn::test::FungiOf(w.population).spores.resize(c.sporesBefore);
    // The copy is taken before the tick, so it replays the draws in order: one for the count, then
    // three for each spore made.
    XorShift32 expected = tn::test::FungiOf(w.population).generator;
    w.tick(Autumn());

    // The timer restarts even when the limit leaves no room for a single spore.
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].sporeTimer, 0.0);
    // Truncating 3u and adding one gives 1 to 3; a draw of 0.5 gives 1 + 1 = 2.
    const size_t count = size_t(3.0 * expected.uniform()) + 1;
    const size_t made = std::min(count, 200 - c.sporesBefore);
    ASSERT_EQ(tn::test::FungiOf(w.population).spores.size(), c.sporesBefore + made) << c.kind;
    // Spores of a tree fungus start three cells left or right of the middle. The side comes from a
    // hash of the fungus seed, not from the generator, so it costs no draw and stays the same for
    // that fungus.
    const double side =
        c.kind != FungusTree ? 0.0 : hashFraction(hashSalted(1234u, 1874907386u)) < 0.5 ? -3.0 : 3.0;
    for (size_t i = 0; i < made; ++i) {
      const Spore& s = tn::test::FungiOf(w.population).spores[c.sporesBefore + i];
      const double u1 = expected.uniform(), u2 = expected.uniform(), u3 = expected.uniform();
      // Tiles are 8 cells wide, so tile 2 begins at cell 16 and its middle is 16 + 4 + 0.5 = 20.5;
      // the draw shifts this by up to one cell either way.
      EXPECT_EQ(s.x, 16.0 + 4.0 + 0.5 + 2.0 * (u1 - 0.5) + side);
      EXPECT_EQ(s.y, c.kind == FungusTree ? 18.0 : 20.0);
      EXPECT_EQ(s.vx, (u2 - 0.5) * 0.2);
      // Negative is upward, so spores start by rising at 0.05 to 0.1 cells per unit.
      EXPECT_EQ(s.vy, -0.05 - 0.05 * u3);
      EXPECT_EQ(s.kind, c.kind);
    }
  }
}

TEST(FungusSpores, NoSporesWhenYoungSmallOrInWinterRest) {
  for (int variant = 0; variant < 3; ++variant) {
    FungusWorld w;
    w.soil(2, 3) = 0.3;  // dry: the size stays where the case puts it
    Fungus& f = w.add(FungusPorcini, 2, 2, 1234);
    // Variant 0 is too young at 0.3 of its lifetime, variant 1 too small at 0.6, and variant 2 is
    // fit but in winter rest.
    f.size = variant == 1 ? 0.6 : 0.8;
    f.age = (variant == 0 ? 0.3 : 0.5) * FungusLifetime(1234);
    f.sporeTimer = 19999.5;
    w.tick(variant == 2 ? WinterRest() : Autumn());
    EXPECT_TRUE(tn::test::FungiOf(w.population).spores.empty()) << variant;
    // The timer must stand still, not merely hold back the release; otherwise it would pass 20000
    // here.
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].sporeTimer, 19999.5) << variant;
  }
}

// A generator state whose draws from the third on start below 0.25, so a settling spore takes root.
uint32_t StateWithLowThirdDraw() {
  // The search starts at 1 because an xorshift generator with state zero yields zero forever.
  for (uint32_t s = 1;; ++s) {
    XorShift32 g{s};
    // The first two draws go to the drift of the flying spore; the third decides whether it takes
    // root.
    g.uniform(), g.uniform();
    if (g.uniform() < 0.25) return s;
  }
}

TEST(FungusSpores, ASporeRisingIntoWetAirSettlesAndTakesRootOnFreeMoistSoil) {
  FungusWorld w;
  w.soil(1, 3) = 1.0;
  w.cells.masses[w.cells.at(10, 20)] = 0.3f;
  // Cell (10, 20) lies in tile (1, 2), since 10 / 8 = 1 and 20 / 8 = 2. The fungus is therefore
  // expected there, directly above the moist soil at (1, 3).
  tn::test::FungiOf(w.population).spores.push_back(Spore{10.5, 20.5, 0.0, -0.1, 0.0, FungusPorcini});
  tn::test::FungiOf(w.population).generator.state = StateWithLowThirdDraw();
  w.spores(Autumn());
  EXPECT_TRUE(tn::test::FungiOf(w.population).spores.empty());
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].tileX, 1);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].tileY, 2);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].kind, FungusPorcini);
}

TEST(FungusSpores, TreeFungusSporesFindDeadWoodNearbyAndRespectItsThree) {
  for (const int present : {0, 3}) {
    FungusWorld w;
    // The spore comes down in tile (1, 2), so the wood is one column and two rows away. No soil is
    // set: the dead wood is what this spore needs.
    w.deadWood(2, 4);
    for (int i = 0; i < present; ++i) w.add(FungusTree, 2, 4);
    w.cells.masses[w.cells.at(10, 20)] = 0.5f;
    tn::test::FungiOf(w.population).spores.push_back(Spore{10.5, 20.5, 0.0, -0.1, 0.0, FungusTree});
    tn::test::FungiOf(w.population).generator.state = StateWithLowThirdDraw();
    w.spores(Autumn());
    // A wood that already carries three fungi takes no more, so the count stays at 3 despite the
    // favourable draw.
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi.size(), present == 0 ? 1u : 3u);
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi.back().tileX, 2);
    EXPECT_EQ(tn::test::FungiOf(w.population).fungi.back().tileY, 4);
  }
}

TEST(FungusSpores, SporesDriftInOpenAirAndAreGoneSidewaysAfter10000UnitsOrInWinterTakeNoRoot) {
  FungusWorld w;
  tn::test::FungiOf(w.population).spores.push_back(Spore{20.5, 10.5, 0.0, -0.1, 0.0, FungusCaps});  // drifts
  tn::test::FungiOf(w.population).spores.push_back(Spore{0.2, 10.5, -0.5, 0.0, 0.0, FungusCaps});   // leaves the grid
  tn::test::FungiOf(w.population).spores.push_back(Spore{30.5, 10.5, 0.0, 0.0, 9999.5, FungusCaps});  // too old
  tn::test::FungiOf(w.population).spores.push_back(Spore{20.5, -3.0, 0.0, 0.0, 0.0, FungusCaps});     // above the grid
  XorShift32 expected = tn::test::FungiOf(w.population).generator;
  w.spores(Autumn());
  // The first and the last spore remain. The second moves to 0.2 - 0.5, left of the grid, and the
  // third reaches age 10000.5; being above the grid is no reason for removal.
  ASSERT_EQ(tn::test::FungiOf(w.population).spores.size(), 2u);
  const double wind = 0.005 * 8.0 * 0.8;
  const double u1 = expected.uniform(), u2 = expected.uniform();
  const double vx = (u1 - 0.5) * 0.02 + wind * 0.03;
  // Besides the random push, the speed moves 2% of the way towards sinking at 0.03: from -0.1 that
  // adds 0.13 x 0.02 = 0.0026. The sideways speed moves 3% towards the wind in the same way,
  // starting from zero.
  const double vy = -0.1 + (u2 - 0.5) * 0.01 + (0.03 + 0.1) * 0.02;
  EXPECT_EQ(tn::test::FungiOf(w.population).spores[0].vx, vx);
  // The position uses the speed already updated in this step, not the one the spore came with.
  EXPECT_EQ(tn::test::FungiOf(w.population).spores[0].x, 20.5 + vx);
  EXPECT_EQ(tn::test::FungiOf(w.population).spores[0].y, 10.5 + vy);
  EXPECT_EQ(tn::test::FungiOf(w.population).spores[0].age, 1.0);
  EXPECT_EQ(tn::test::FungiOf(w.population).spores[1].age, 1.0);

  FungusWorld winter;
  winter.soil(1, 3) = 2.0;
  // Wet air and moist soil are both present, so only the season keeps the settled spore from
  // rooting; the spore is used up all the same.
  winter.cells.masses[winter.cells.at(10, 20)] = 0.5f;
  tn::test::FungiOf(winter.population).spores.push_back(Spore{10.5, 20.5, 0.0, 0.0, 0.0, FungusCaps});
  winter.spores(WinterRest());
  EXPECT_TRUE(tn::test::FungiOf(winter.population).spores.empty());
  EXPECT_TRUE(tn::test::FungiOf(winter.population).fungi.empty());
}

TEST(FungusSeedTiles, ASeedTileGetsAWaitingFungusOfItsVariantThatAppearsOnMoistSoil) {
  FungusWorld w;
  tn::test::FungiOf(w.population).seedTiles = {tn::FungusTileKey(3, 2)};
  w.hooks.variants[{3, 2}] = 2;
  // The sync creates the fungus at once but marks it as waiting. Its kind comes from the tile's
  // variant and its seed from the tile position, so no generator draw decides either.
  tn::SyncFungusSeedTiles(w.population, w.hooks);
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  const Fungus& f = tn::test::FungiOf(w.population).fungi[0];
  EXPECT_EQ(f.kind, FungusPorcini);
  EXPECT_EQ(f.seed, int32_t(positionHash(3, 2) ^ 0x5bd1e995u));
  EXPECT_EQ(f.seedTile, 1);
  EXPECT_EQ(f.waiting, 1);

  w.tick(Autumn());  // no soil yet: it waits and does not age
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].waiting, 1);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].age, 0.0);
  w.soil(3, 3) = 1.0;
  w.tick(Autumn());
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].waiting, 0);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[0].seedTile, 0);
  // The tile is reported as used only when the fungus really appears, and the fungus then loses
  // its tie to the seed tile.
  EXPECT_EQ(w.hooks.used, (std::vector<std::pair<int, int>>{{3, 2}}));
}

TEST(FungusSeedTiles, AFungusAlreadyGrowingReportsTheTileUsedAndALostTileEndsAWaitingFungus) {
  FungusWorld w;
  w.add(FungusCaps, 3, 2);
  tn::test::FungiOf(w.population).seedTiles = {tn::FungusTileKey(3, 2), tn::FungusTileKey(6, 2)};
  tn::SyncFungusSeedTiles(w.population, w.hooks);
  // A fungus already stands on the first tile, so that tile is reported used straight away and
  // gets no second one. Only the tile at column 6 receives a waiting fungus.
  EXPECT_EQ(w.hooks.used, (std::vector<std::pair<int, int>>{{3, 2}}));
  ASSERT_EQ(tn::test::FungiOf(w.population).fungi.size(), 2u);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[1].tileX, 6);

  tn::test::FungiOf(w.population).seedTiles.clear();
  tn::SyncFungusSeedTiles(w.population, w.hooks);
  // The sync only marks the fungus dead; the next tick takes it out of the list. Its tile is not
  // reported as used, so the count stays at one.
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[1].dead, 1);
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi[1].seedTile, 0);
  w.tick(Autumn());
  EXPECT_EQ(tn::test::FungiOf(w.population).fungi.size(), 1u);
  EXPECT_EQ(w.hooks.used.size(), 1u);
}

TEST(FungusTileKey, NegativeColumnsStayInTheirOwn32Bits) {
  // The row fills the upper half and the column the lower. Column -1 must be cut to 32 bits before
  // joining, or its sign bits would overwrite the row.
  EXPECT_EQ(tn::FungusTileKey(-1, 3), (uint64_t(3) << 32) | 0xffffffffu);
  EXPECT_EQ(tn::FungusTileKey(5, -1), 0xffffffff00000005u);
  // Keys sort by row first: even the largest lower half in row 3 stays below column 0 of row 4.
  EXPECT_LT(tn::FungusTileKey(-1, 3), tn::FungusTileKey(0, 4));
}

}  // namespace
