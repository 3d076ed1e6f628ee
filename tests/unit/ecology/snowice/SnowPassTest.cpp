// Snow piles on a small world of cells: melting, sliding, falling, floating off, the column index, keys.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "StateAccess.h"
#include "FakeCells.h"
#include "ecology/snowice/SnowPass.h"

namespace {

constexpr int kSnowWide = 12;
constexpr int kSnowHigh = 12;

struct Flake {
  int column;
  double row;
  double water;
};

// Flat ground: row 8 and below solid.
struct SnowWorld {
  SnowIceState state;
  tn::test::FakeCells cells{kSnowWide, kSnowHigh};
  std::vector<Flake> flakes;

  SnowWorld() {
    for (int y = 8; y < kSnowHigh; ++y) {
      for (int x = 0; x < kSnowWide; ++x) cells.closed.insert({x, y});
    }
  }
  int32_t Key(int x, int y) const { return y * kSnowWide + x; }
  double& Pile(int x, int y) { return tn::test::SnowOf(state).piles[Key(x, y)]; }
  void Tick(double air, double daylight, double timeStep = 1.0) {
    tn::SnowTickPass(state, cells, air, daylight, timeStep,
                     [this](int column, double row, double water) { flakes.push_back({column, row, water}); });
  }
  double Total() const {
    double sum = cells.reservoir + cells.cellWater();
    for (const auto& [key, water] : tn::test::SnowOf(state).piles) sum += water;
    for (const Flake& flake : flakes) sum += flake.water;
    return sum;
  }
};

TEST(SnowMelt, TenDegreesAtNoonMeltsAThirdOfAThousandthEachTenthTick) {
  EXPECT_NEAR(tn::SnowMeltPerTenthTick(10.0, 1.0, 1.0), 0.000333, 5e-7);
  SnowWorld w;
  w.Pile(5, 7) = 0.1;
  w.Tick(10.0, 1.0);
  ASSERT_EQ(tn::test::SnowOf(w.state).meltRequests.size(), 1u);
  EXPECT_EQ(tn::test::SnowOf(w.state).meltRequests[0].key, w.Key(5, 7));
  EXPECT_EQ(tn::test::SnowOf(w.state).meltRequests[0].amount, tn::SnowMeltPerTenthTick(10.0, 1.0, 1.0));
  EXPECT_EQ(w.cells.woken, (std::vector<std::pair<int, int>>{{5, 7}}));
  tn::ApplySnowMelt(tn::test::SnowOf(w.state), w.cells);
  const float poured = w.cells.mass(5, 7);
  EXPECT_NEAR(poured, 0.000333, 5e-7);
  EXPECT_EQ(w.Pile(5, 7), 0.1 - double(poured));  // the pile gives exactly what the float cell took
  EXPECT_EQ(w.cells.temperatures[w.cells.at(5, 7)], 0.0f);
  EXPECT_TRUE(tn::test::SnowOf(w.state).meltRequests.empty());
  // In frost nothing melts.
  SnowWorld cold;
  cold.Pile(5, 7) = 0.1;
  cold.Tick(-3.0, 1.0);
  EXPECT_TRUE(tn::test::SnowOf(cold.state).meltRequests.empty());
}

TEST(SnowSlide, APileOfPointThreeSendsAFortiethToEachSide) {
  SnowWorld w;
  w.Pile(5, 7) = 0.3;
  w.Tick(-5.0, 0.0);
  EXPECT_DOUBLE_EQ(w.Pile(4, 7), 0.025);
  EXPECT_DOUBLE_EQ(w.Pile(6, 7), 0.025);
  EXPECT_DOUBLE_EQ(w.Pile(5, 7), 0.25);
  // 0.8 cells high never spreads.
  SnowWorld low;
  low.Pile(5, 7) = 0.2;
  low.Tick(-5.0, 0.0);
  EXPECT_EQ(tn::test::SnowOf(low.state).piles.size(), 1u);
}

TEST(SnowSlide, OverADeepEdgeAsFlakes) {
  SnowWorld w;
  for (int y = 0; y < kSnowHigh; ++y) w.cells.closed.erase({6, y});  // a shaft down to the bottom beside the pile
  w.Pile(5, 7) = 0.3;
  const double before = w.Total();
  w.Tick(-5.0, 0.0);
  // Left: onto the ground; right: over the edge from the last open cell of the four-cell walk.
  EXPECT_DOUBLE_EQ(w.Pile(4, 7), 0.025);
  ASSERT_EQ(w.flakes.size(), 1u);
  EXPECT_EQ(w.flakes[0].column, 6);
  EXPECT_EQ(w.flakes[0].row, 11.5);
  EXPECT_NEAR(w.flakes[0].water, std::min(0.5 * 0.275, (12 + 1.2 - 7 - 0.8) / 16.0), 1e-15);
  EXPECT_NEAR(w.Total(), before, 1e-15);
}

TEST(SnowSupport, APileWithoutGroundFallsAsFlakes) {
  SnowWorld w;
  w.Pile(3, 7) = 0.1;
  w.Pile(5, 4) = 0.2;  // in the air
  w.Pile(7, 9) = 0.1;  // inside solid ground
  w.Tick(-5.0, 0.0);
  EXPECT_EQ(tn::test::SnowOf(w.state).piles.size(), 1u);
  ASSERT_EQ(w.flakes.size(), 2u);
  EXPECT_EQ(std::tuple(w.flakes[0].column, w.flakes[0].row, w.flakes[0].water), std::tuple(5, 4.5, 0.2));
  EXPECT_EQ(std::tuple(w.flakes[1].column, w.flakes[1].row, w.flakes[1].water), std::tuple(7, 9.5, 0.1));
}

// Under time-lapse a tick spans more of the simulated clock and melts as much more: at x100 ten degrees
// at noon melt 0.0333 a tenth tick, so a pile of 0.2 (too low to spread) is gone after 6 tenth ticks,
// 6000 time units, as at x1 after 600 (and one more for the last trace the float cells' rounding left).
TEST(SnowMelt, UnderTimeLapseATickMeltsAsMuchMoreAsItSpans) {
  EXPECT_NEAR(tn::SnowMeltPerTenthTick(10.0, 1.0, 100.0), 0.0333, 5e-5);
  for (const auto& [timeStep, expected] : {std::pair{100.0, 6}, std::pair{1.0, 601}}) {
    SnowWorld w;
    w.Pile(5, 7) = 0.2;
    int tenthTicks = 0;
    while (!tn::test::SnowOf(w.state).piles.empty() && tenthTicks < 1000) {
      w.Tick(10.0, 1.0, timeStep);
      tn::ApplySnowMelt(tn::test::SnowOf(w.state), w.cells);
      w.cells.masses[w.cells.at(5, 7)] = 0.0f;  // the melt water runs off
      ++tenthTicks;
    }
    EXPECT_EQ(tenthTicks, expected) << "time step " << timeStep;
  }
}

TEST(SnowFloat, APileInWaterLosesAtLeastAThousandthFromItsTop) {
  SnowWorld w;
  w.Pile(5, 7) = 0.5;
  w.cells.masses[w.cells.at(5, 7)] = 0.6f;
  w.Tick(1.0, 0.0);
  ASSERT_FALSE(w.flakes.empty());
  const double melt = tn::SnowMeltPerTenthTick(1.0, 0.0, 1.0);
  EXPECT_EQ(w.flakes[0].water, std::max(melt, 0.0005));
  EXPECT_EQ(w.flakes[0].row, 0.5 + 7 - 2.0);
  EXPECT_TRUE(tn::test::SnowOf(w.state).meltRequests.empty());
}

TEST(SnowList, PublishedOnChangeAndFetchedOncePerVersion) {
  SnowWorld w;
  w.Pile(5, 7) = 0.1;
  tn::test::SnowOf(w.state).changed = 1;
  w.Tick(-5.0, 0.0);
  std::vector<SnowPileView> list;
  int version = 0;
  ASSERT_TRUE(w.state.fetchSnow(list, version));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::tuple(list[0].column, list[0].row, list[0].height), std::tuple(5, 7, 0.4f));
  list.clear();
  EXPECT_FALSE(w.state.fetchSnow(list, version));
  EXPECT_TRUE(list.empty());
  w.Tick(-5.0, 0.0);  // nothing changed: no new version
  EXPECT_FALSE(w.state.fetchSnow(list, version));
}

TEST(SnowIndex, PilesReachingARowAndNegativeColumns) {
  SnowCover cover;
  cover.piles[7 * kSnowWide + 5] = 0.5;   // two cells high: rows 5..7 reached
  cover.piles[3 * kSnowWide + 5] = 0.1;   // too thin to block
  tn::IndexSnowColumns(cover, kSnowWide, kSnowHigh);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, 5, 6), 7 * kSnowWide + 5);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, 5, 5), -1);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, 5, 3), -1);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, 4, 6), -1);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, -1, 6), -1);
  EXPECT_EQ(tn::SnowPileAt(cover, kSnowWide, kSnowWide, 6), -1);
  // Floor division: the key just left of row 0 lies in row -1, not in row 0.
  EXPECT_EQ(tn::SnowCellOf(-1, kSnowWide).x, kSnowWide - 1);
  EXPECT_EQ(tn::SnowCellOf(-1, kSnowWide).y, -1);
  EXPECT_EQ(tn::SnowCellOf(kSnowWide + 2, kSnowWide).x, 2);
}

TEST(SnowSupport, PilesOutsideTheGridGoToTheReservoir) {
  SnowWorld w;
  tn::test::SnowOf(w.state).piles[-3] = 0.2;
  tn::test::SnowOf(w.state).piles[kSnowWide * kSnowHigh + 1] = 0.3;
  w.Tick(-5.0, 0.0);
  EXPECT_TRUE(tn::test::SnowOf(w.state).piles.empty());
  EXPECT_TRUE(w.flakes.empty());
  EXPECT_DOUBLE_EQ(w.cells.reservoir, 0.5);
}

}  // namespace
