// Clouds raining and snowing, and drops falling until they land.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "WeatherFake.h"
#include "ecology/snowice/SnowPass.h"
#include "ecology/weather/PrecipitationPass.h"
#include "world/core/XorShift32.h"

namespace tn::test {
namespace {

// The snow cover with the simulation's column index, rebuilt before each pass as the simulation does.
struct FakeSnow {
  // Pile keys are row * width + column, so these sizes must match the cells of SkyWorld; with
  // another width a key would name a different cell.
  int width = 16, height = 64;
  SnowCover cover;
  std::map<int32_t, double>& piles = cover.piles;
  void index() { IndexSnowColumns(cover, width, height); }
  int32_t pileAt(int x, int y) const { return SnowPileAt(cover, width, x, y); }
  // Key / width gives the pile's row, and the top rises four rows for each unit of water: 1.0 in
  // row 23 gives 23 + 1.5 - 4 = 20.5.
  double pileTop(int32_t key) const { return key / width + 1.5 - 4.0 * piles.at(key); }
  void join(int32_t key, double water) { piles[key] += water; }
  // The map's operator[] starts a missing pile at zero, so settling works on bare ground and on an
  // existing pile alike.
  void settle(int x, int y, double water) { piles[y * width + x] += water; }
};

struct SkyWorld {
  FakeWeatherCells cells{16, 64};
  FakeSnow snow;
  CloudLayer sky;
  std::vector<FallingDrop> drops;
  std::vector<DropLanding> landings;
  SkyWorld() { sky.resize(2, 8); }
  // Flakes that joined or settled in the last tick changed the piles, so the index is rebuilt
  // before the drops look them up.
  void move() {
    snow.index();
    MoveDrops(cells, snow, sky, drops, landings);
  }
};

// A cloud at x 1 with speed 1, no rain charge, the fresh flag cleared and both sizes at 5.
Cloud StaleCloud(double water) { return Cloud{1.0, water, 1.0, 0.0, 0, 5.0, 5.0}; }

TEST(Precipitation, AStaleCloudOfLittleWaterDissolvesIntoOneDrop) {
  SkyWorld w;
  CloudsOf(w.sky).clouds = {StaleCloud(0.3)};
  ChargeClouds(w.cells, w.sky, w.drops, 10.0);
  ASSERT_EQ(w.drops.size(), 1u);
  EXPECT_EQ(w.drops[0].water, 0.3);
  EXPECT_EQ(w.drops[0].snow, 0);
  EXPECT_GE(w.drops[0].y, 39.0);  // 8 x size - 1 + 2u
  EXPECT_LT(w.drops[0].y, 41.0);
  EXPECT_TRUE(CloudsOf(w.sky).clouds.empty());
  // The whole 0.3 went into the drop, so nothing is left to book to the reservoir.
  EXPECT_EQ(w.cells.reservoir, 0.0);
}

TEST(Precipitation, AFreshCloudIsNotDissolvedButWaitsForItsCharge) {
  SkyWorld w;
  CloudsOf(w.sky).clouds = {StaleCloud(0.3)};
  // The flag is the one difference from the cloud that dissolves above. The pass clears it, so it
  // protects the cloud for a single tick.
  CloudsOf(w.sky).clouds[0].fresh = 1;
  ChargeClouds(w.cells, w.sky, w.drops, 10.0);
  EXPECT_TRUE(w.drops.empty());
  ASSERT_EQ(CloudsOf(w.sky).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].fresh, 0);
}

TEST(Precipitation, AHeavyCloudReleases24DropsATick) {
  SkyWorld w;
  Cloud cloud = StaleCloud(1000.0);
  // The charge rate depends on the drift counter, so the test looks for a counter at which this
  // cloud charges at 6 or more, the amount that 24 drops of 0.25 carry away.
  int32_t n = 1;
  while (CloudChargeRate(cloud, n) < 6.0) ++n;
  CloudsOf(w.sky).driftCounter = n;
  CloudsOf(w.sky).clouds = {cloud};
  ChargeClouds(w.cells, w.sky, w.drops, 10.0);
  ASSERT_EQ(w.drops.size(), 24u);
  for (const FallingDrop& d : w.drops) {
    EXPECT_EQ(d.water, 0.25);
    EXPECT_GE(d.vy, 0.85 * 3.5);
    EXPECT_GT(d.vx, 0.0);
  }
  // 24 x 0.25 = 6 leaves 994 of the 1000, and no charge is carried into the next tick.
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].water, 994.0);
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].rainCharge, 0.0);
}

TEST(Precipitation, InFrostALowChargeRateMakesFlakesOfATenth) {
  SkyWorld w;
  CloudsOf(w.sky).clouds = {StaleCloud(5.0)};
  CloudsOf(w.sky).clouds[0].rainCharge = 0.2;
  // Checks the setup: if the rate formula changes, the test stops here instead of failing on a
  // puzzling number of flakes.
  ASSERT_LT(CloudChargeRate(CloudsOf(w.sky).clouds[0], 0), 0.4);
  ChargeClouds(w.cells, w.sky, w.drops, -3.0);
  // The charge of 0.2 set above is enough for two flakes of 0.1.
  ASSERT_EQ(w.drops.size(), 2u);
  for (const FallingDrop& d : w.drops) {
    EXPECT_EQ(d.snow, 1);
    EXPECT_EQ(d.water, 0.1);
    EXPECT_EQ(d.vx, 0.0);
    EXPECT_LT(d.vy, 0.36 + 1e-12);
  }
}

FallingDrop Drop(double x, double y, double vy, double water = 0.25) {
  FallingDrop d;
  d.x = x, d.y = y, d.vy = vy, d.water = water;
  return d;
}

TEST(DropMotion, AFastRaindropCannotPassAOneCellLedge) {
  SkyWorld w;
  w.cells.closed.insert({5, 12});
  // Each sub-step is 0.8 long: 11.0, 11.8, then 12.6 inside the ledge. A single jump to 13.4 would
  // have missed it. The drop goes back to the centre of row 11, the last open cell.
  w.drops = {Drop(5.5, 10.2, 3.2)};  // 4 sub-steps
  w.move();
  ASSERT_EQ(w.landings.size(), 1u);
  EXPECT_EQ(w.landings[0].x, 5);
  EXPECT_EQ(w.landings[0].y, 11);
  EXPECT_EQ(w.landings[0].waterRow, -1);
  EXPECT_EQ(w.drops[0].y, 11.5);
  EXPECT_EQ(w.cells.woken, (std::vector<std::pair<int, int>>{{5, 11}}));
}

TEST(DropMotion, ARaindropStrikingWaterNamesTheWaterRow) {
  SkyWorld w;
  w.cells.masses[w.cells.at(5, 13)] = 0.6f;
  // The fourth sub-step, at 13.4, is the first one in the water. The landing cell is the row above
  // it, and the water's own row is reported separately.
  w.drops = {Drop(5.5, 10.2, 3.2)};
  w.move();
  ASSERT_EQ(w.landings.size(), 1u);
  EXPECT_EQ(w.landings[0].y, 12);
  EXPECT_EQ(w.landings[0].waterRow, 13);
}

TEST(DropMotion, ADripPassesShallowWaterAndLandsOnDeepWater) {
  SkyWorld w;
  // 0.3 is shallow enough for a drip to pass and 0.7 is not. Sub-steps of 0.575 take it from 10.9
  // to 11.475 and then 12.05, so it meets both cells.
  w.cells.masses[w.cells.at(5, 11)] = 0.3f;
  w.cells.masses[w.cells.at(5, 12)] = 0.7f;
  FallingDrop drip = Drop(5.5, 10.9, 1.0);
  drip.drip = 1;
  w.drops = {drip};
  w.move();  // vy 1.15: two sub-steps, through 11 into 12
  ASSERT_EQ(w.landings.size(), 1u);
  EXPECT_EQ(w.landings[0].y, 11);
  EXPECT_EQ(w.landings[0].waterRow, 12);
  EXPECT_EQ(w.drops[0].vy, 1.15);
}

TEST(DropMotion, ADropLeavingTheGridGoesToTheReservoirWithItsDirt) {
  SkyWorld w;
  // 62.5 + 3.0 lies below the last row, 63, so the drop leaves within this tick.
  w.drops = {Drop(5.5, 62.5, 3.0, 0.25)};
  w.drops[0].dirt[0] = 0.01;
  w.move();
  EXPECT_EQ(w.cells.reservoir, 0.25);
  // The dirt is booked as carried out with the water, not as removed.
  EXPECT_EQ(w.cells.out[0], 0.01);
  EXPECT_EQ(w.cells.removed[0], 0.0);
  EXPECT_EQ(w.drops[0].life, -1);
  // The water is zeroed once the reservoir has it, so that it cannot be counted twice. The drop
  // stays in the list, marked by life -1.
  EXPECT_EQ(w.drops[0].water, 0.0);
}

TEST(DropMotion, ADropInACellTurnedSolidIsLiftedARow) {
  SkyWorld w;
  w.cells.closed.insert({5, 10});
  w.drops = {Drop(5.5, 10.5, 3.0)};
  w.move();
  // The lift takes the place of the fall: the drop goes up exactly one row, keeps its place within
  // the row and does not land.
  EXPECT_EQ(w.drops[0].y, 9.5);
  EXPECT_TRUE(w.landings.empty());
}

// x + vx ends in column 2, but the sub-steps' last position x + (3 vx) / 3 rounds up into column 3,
// where the wall is: the shortcut must see the wall the sub-steps strike.
TEST(DropMotion, ALastSubStepRoundedOverACellBorderStillFindsTheWall) {
  SkyWorld w;
  w.cells.closed.insert({3, 8});
  // These digits must stay as they are, since the case exists only through their rounding. The
  // second sub-step is at about 2.44, 7.17, so the last open cell is column 2, row 7, where the
  // landing is expected.
  FallingDrop drop = Drop(1.3284697921602602, 5.5, 2.5);
  drop.vx = 1.6715302078397394;
  w.drops = {drop};
  w.move();
  ASSERT_EQ(w.landings.size(), 1u);
  EXPECT_EQ(w.landings[0].x, 2);
  EXPECT_EQ(w.landings[0].y, 7);
  EXPECT_EQ(w.drops[0].x, 2.5);
  EXPECT_EQ(w.drops[0].y, 7.5);
}

// A drop in open sky skips its sub-steps: over walls, ledges, water of every depth and the grid's edges,
// with speeds and positions on and beside cell borders, the whole tick (drop, landings, woken chunks,
// what went to the reservoir) must be what the sub-steps alone give.
TEST(DropMotion, TheOpenSkyShortcutGivesWhatTheSubStepsGive) {
  // The fixed seed makes every run test the same drops, so a failure can be repeated.
  XorShift32 random(20261214);
  auto pick = [&](std::initializer_list<double> values) {
    return *(values.begin() + int(random.uniform() * double(values.size())));
  };
  // Compares the bits: unlike ==, this tells -0.0 from 0.0 and accepts a NaN that both ways
  // produce.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  int free = 0, landed = 0, lost = 0, lifted = 0;
  for (int world = 0; world < 40; ++world) {
    FakeWeatherCells cells(16, 24);
    for (int y = 0; y < cells.height; ++y) {
      for (int x = 0; x < cells.width; ++x) {
        const double u = random.uniform();
        if (u < 0.06) cells.closed.insert({x, y});
        else if (u < 0.12) cells.masses[cells.at(x, y)] = float(pick({5e-5, 1e-4, 0.3, 0.5, 0.7, 1.0}));
      }
    }
    for (int k = 0; k < 200; ++k) {
      // The ranges reach past the 16 by 24 grid on all four sides, so some drops start outside it.
      FallingDrop drop = Drop(random.uniform() * 20.0 - 2.0, random.uniform() * 28.0 - 3.0, 0.0);
      if (random.uniform() < 0.3) drop.x = std::floor(drop.x) + pick({0.0, 0.9, 1.0 - 1e-15});
      if (random.uniform() < 0.3) drop.y = std::floor(drop.y) + pick({0.0, 0.9, 1.0 - 1e-15});
      drop.vx = random.uniform() < 0.3 ? pick({0.0, 0.1, 1.0 / 3.0, -0.7}) : random.uniform() * 5.0 - 2.5;
      drop.vy = random.uniform() < 0.3 ? pick({0.5, 1.0, 2.9, 3.5}) : random.uniform() * 5.0 - 0.5;
      drop.drip = random.uniform() < 0.3 ? 1 : 0;
      // Some drops have already ended, and both ways must treat those alike too.
      drop.life = random.uniform() < 0.2 ? -1 : 0;

      // Both ways write to the cells, waking them and filling the reservoir, so each gets its own
      // copy to be compared afterwards.
      FakeWeatherCells shortcutCells = cells, stepCells = cells;
      std::vector<FallingDrop> shortcut = {drop}, stepped = {drop};
      std::vector<DropLanding> shortcutLandings, steppedLandings;
      // MoveRainDrop speeds a drip up by 0.15, to at most 4, before it moves; StepRainDrop does
      // not. Doing it here gives both the same speed, and FallsFreely has to be asked with that
      // speed as well.
      if (stepped[0].drip) stepped[0].vy = std::min(4.0, stepped[0].vy + 0.15);
      const bool skips = FallsFreely(cells, stepped[0]);
      MoveRainDrop(shortcutCells, shortcut, shortcutLandings, 0);
      StepRainDrop(stepCells, stepped, steppedLandings, 0);

      const FallingDrop& a = shortcut[0];
      const FallingDrop& b = stepped[0];
      ASSERT_TRUE(same(a.x, b.x) && same(a.y, b.y) && same(a.vx, b.vx) && same(a.vy, b.vy))
          << "drop at " << drop.x << ", " << drop.y << " speed " << drop.vx << ", " << drop.vy;
      ASSERT_TRUE(same(a.water, b.water) && a.life == b.life && same(a.dirt[0], b.dirt[0]));
      ASSERT_EQ(shortcutLandings.size(), steppedLandings.size());
      for (size_t i = 0; i < steppedLandings.size(); ++i) {
        EXPECT_EQ(shortcutLandings[i].x, steppedLandings[i].x);
        EXPECT_EQ(shortcutLandings[i].y, steppedLandings[i].y);
        EXPECT_EQ(shortcutLandings[i].waterRow, steppedLandings[i].waterRow);
      }
      EXPECT_EQ(shortcutCells.woken, stepCells.woken);
      EXPECT_TRUE(same(shortcutCells.reservoir, stepCells.reservoir));
      EXPECT_TRUE(same(shortcutCells.out[0], stepCells.out[0]));

      // The order matters: a skipped tick is counted first, and a drop counts as lost only if it
      // ended in this tick without landing.
      if (skips) ++free;
      else if (!steppedLandings.empty()) ++landed;
      else if (b.life == -1 && drop.life != -1) ++lost;
      else if (b.y == drop.y - 1.0) ++lifted;
    }
  }
  // Every way a tick can end was met, the shortcut most often.
  EXPECT_GT(free, 2000);
  // Out of 8000 drops, these minimums keep the test from passing while one of the endings is
  // hardly ever compared.
  EXPECT_GT(landed, 500);
  EXPECT_GT(lost, 200);
  EXPECT_GT(lifted, 50);
}

FallingDrop Flake(double x, double y, double water = 0.1) {
  FallingDrop d = Drop(x, y, 0.3, water);
  d.snow = 1;
  return d;
}

TEST(SnowFlakes, AFlakeSettlesOnSolidGroundAsSnow) {
  SkyWorld w;
  // The floor spans the full width, so the flake finds ground in whichever column it comes down.
  for (int x = 0; x < 16; ++x) w.cells.closed.insert({x, 11});
  w.drops = {Flake(5.5, 10.9)};
  CloudsOf(w.sky).driftCounter = 0;  // wind 0.005: the flake stays in its column
  w.move();
  EXPECT_EQ(w.drops[0].life, -1);
  EXPECT_EQ(w.drops[0].water, 0.0);
  ASSERT_EQ(w.snow.piles.size(), 1u);
  // The pile belongs to the open cell above the floor, row 10, which gives the key 165.
  EXPECT_EQ(w.snow.piles.begin()->first, 10 * 16 + 5);
  EXPECT_EQ(w.snow.piles.begin()->second, 0.1);
}

TEST(SnowFlakes, AFlakeAboveTheGridGivesItsWaterToTheReservoir) {
  SkyWorld w;
  // The flake sinks from -0.1 into the closed row 0. The cell above that is outside the grid and
  // cannot hold a pile, so the water goes to the reservoir instead of being lost.
  for (int x = 0; x < 16; ++x) w.cells.closed.insert({x, 0});
  w.drops = {Flake(5.5, -0.1)};
  w.move();
  EXPECT_TRUE(w.snow.piles.empty());
  EXPECT_EQ(w.cells.reservoir, 0.1);
  EXPECT_EQ(w.drops[0].life, -1);
}

TEST(SnowFlakes, AFlakeJoinsThePileInItsCell) {
  SkyWorld w;
  w.snow.piles[11 * 16 + 5] = 0.5;
  // At 0.3 a tick the flake goes from 10.9 to 11.2, into the pile's cell, and 0.5 + 0.1 gives the
  // 0.6 below.
  w.drops = {Flake(5.5, 10.9)};
  w.move();
  EXPECT_EQ(w.snow.piles[11 * 16 + 5], 0.6);
  EXPECT_EQ(w.drops[0].life, -1);
}

// A pile of 1.0 at (10, 23) is drawn four cells high, rows 20 to 23, its top 20.5 for flakes blown in from
// the side. A flake falling in its column joins it where it is drawn; one blown into its column joins
// at or above that top, and below it keeps its own column.
TEST(SnowFlakes, AFlakeMeetsATallPileAtItsDrawnTop) {
  // A flake sinks 0.3 a tick. From 18.95 it is at 19.85 after three ticks, still above row 20, and
  // at 20.15 after four, where it joins. Blown in from 19.8 it arrives at 20.1, above the top of
  // 20.5, and joins; from 21.2 it arrives at 21.5, below the top, and is kept out.
  struct Case {
    const char* name;
    double x, y;
    int32_t driftCounter;
    int ticks;
    double pile;  // the pile's water after the ticks
    int column;   // the flake's column after them (-1: it joined)
  } cases[] = {
      {"falling in its column", 10.5, 18.95, 6000, 3, 1.0, 10},  // wind 0.001: 0.024 cells a tick
      {"falling in its column", 10.5, 18.95, 6000, 4, 1.1, -1},
      {"blown in above the top", 9.95, 19.8, 2000, 1, 1.1, -1},  // wind 0.009: 0.216 cells a tick
      {"blown in below the top", 9.95, 21.2, 2000, 1, 1.0, 9},
  };
  for (const Case& c : cases) {
    SkyWorld w;
    for (int x = 0; x < 16; ++x) w.cells.closed.insert({x, 24});
    w.snow.piles[23 * 16 + 10] = 1.0;
    CloudsOf(w.sky).driftCounter = c.driftCounter;
    w.drops = {Flake(c.x, c.y)};
    for (int t = 0; t < c.ticks; ++t) w.move();
    EXPECT_DOUBLE_EQ(w.snow.piles[23 * 16 + 10], c.pile) << c.name << ", " << c.ticks << " ticks";
    // The flake must not have started a second pile beside the tall one.
    EXPECT_EQ(w.snow.piles.size(), 1u) << c.name;
    if (c.column < 0) {
      EXPECT_EQ(w.drops[0].life, -1) << c.name;
    } else {
      EXPECT_EQ(int(std::floor(w.drops[0].x)), c.column) << c.name;
      EXPECT_EQ(w.drops[0].life, 0) << c.name;
    }
  }
}

TEST(SnowFlakes, AFlakeBlownAgainstAWallBouncesBack) {
  SkyWorld w;
  w.cells.closed.insert({6, 10});
  // A drift of 0.01 to the right is enough to enter the closed column 6.
  w.drops = {Flake(5.99, 10.1)};
  w.move();
  const double x = w.drops[0].x;
  // The flake is put in the centre of a column one to four to the left of its own; the distance
  // varies, so each of the four is accepted.
  EXPECT_TRUE(x == 4.5 || x == 3.5 || x == 2.5 || x == 1.5) << x;
}

}  // namespace
}  // namespace tn::test
