// Ice on a small world of cells: the freeze chances, freezing and melting, falling, stone on ice, roots.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "FakeCells.h"
#include "ecology/snowice/IcePass.h"

namespace {

using tn::test::FakeCells;

constexpr int kWide = 16;
constexpr int kHigh = 16;

struct IceWorld {
  SnowIceState state;
  FakeCells cells{kWide, kHigh};
  XorShift32 random{2024};
  std::vector<FallingDrop> drops;
  tn::SkyHandle sky{drops, random};
  std::vector<int32_t> roots;

  int32_t Key(int x, int y) const { return y * kWide + x; }
  void Ice(int x, int y, double water) {
    tn::test::IceOf(state).ice[Key(x, y)] = water;
    cells.setKind(x, y, 2);
    cells.masses[cells.at(x, y)] = 0.0f;
  }
  void Water(int x, int y, float m) { cells.masses[cells.at(x, y)] = m; }
  void Freeze(double air) { tn::FreezeChunkCells(state, cells, air, roots, sky, 0, 0, kWide, kHigh); }
  void Decide(double air, double daylight = 0.0) { tn::IceDecide(state, cells, {air, daylight}, roots, sky); }
  void Apply() { tn::ApplyIceRequests(state, cells); }
};

TEST(IceFreezeChance, SurfaceBesideIceAndUnderIce) {
  EXPECT_NEAR(tn::FreezeChance(-10.0, 2, 1), 0.164, 1e-15);
  EXPECT_NEAR(tn::FreezeChance(-10.0, 0, 1), 0.004, 1e-15);
  EXPECT_NEAR(tn::FreezeChance(-10.0, 0, 3), 0.004 / 3, 1e-15);  // under one ice cell
  EXPECT_NEAR(tn::FreezeChance(-10.0, 0, 7), 0.004 / 7, 1e-15);  // under three
  EXPECT_LT(tn::FreezeChance(0.0, 2, 1), 1e-300);
}

// A calm pond filling rows 6..9 of columns 2..12, with ice at (4, 6) and (6, 6) on its surface.
void MakePond(IceWorld& w) {
  for (int y = 6; y < 10; ++y) {
    for (int x = 2; x <= 12; ++x) w.Water(x, y, 1.0f);
  }
  for (int x = 0; x < kWide; ++x) w.cells.closed.insert({x, 10});
  for (int y = 0; y <= 10; ++y) w.cells.closed.insert({1, y}), w.cells.closed.insert({13, y});
  w.Ice(4, 6, 1.0);
  w.Ice(6, 6, 1.0);
}

TEST(IceFreezing, EveryCandidateDrawsOnceWithItsOwnChance) {
  IceWorld w;
  MakePond(w);
  // Cells in the order of the pass with their chances at -10 degrees: the surface row (row 6) sees no
  // dry neighbour; the cells right under the two ice cells have m = 1; the rest lies under water.
  std::vector<std::pair<int32_t, double>> expected;
  for (int y = 6; y < 10; ++y) {
    for (int x = 2; x <= 12; ++x) {
      if (w.cells.cellKind(x, y) == 2) continue;
      const auto iceAt = [&](int cx, int cy) { return w.cells.cellKind(cx, cy) == 2 ? 1 : 0; };
      int above = 0;
      while (iceAt(x, y - above - 1)) ++above;
      if (above == 0 && w.cells.mass(x, y - 1) >= 0.5f) continue;  // under water, not under ice
      const int beside = iceAt(x - 1, y) + iceAt(x + 1, y);
      expected.emplace_back(w.Key(x, y), tn::FreezeChance(-10.0, beside, above == 0 ? 1 : 2 * above + 1));
    }
  }
  auto chanceOf = [&](int x, int y) {
    for (const auto& [key, chance] : expected) {
      if (key == w.Key(x, y)) return chance;
    }
    return -1.0;
  };
  EXPECT_NEAR(chanceOf(5, 6), 0.164, 1e-15);      // between the two ice cells
  EXPECT_NEAR(chanceOf(3, 6), 0.004 * 21, 1e-15);  // beside one
  EXPECT_NEAR(chanceOf(9, 6), 0.004, 1e-15);       // open surface
  EXPECT_NEAR(chanceOf(4, 7), 0.004 / 3, 1e-15);   // under one ice cell
  XorShift32 copy = w.random;
  std::vector<int32_t> asked;
  for (const auto& [key, chance] : expected) {
    if (chance > copy.uniform()) asked.push_back(key);
  }
  w.Freeze(-10.0);
  EXPECT_EQ(tn::test::IceOf(w.state).freezeRequests, asked);
  EXPECT_EQ(w.random.state, copy.state);
  // Over many tenth ticks the cell between the two ice cells is asked about 16.4 % of the time.
  int between = 0;
  for (int tick = 0; tick < 4000; ++tick) {
    tn::test::IceOf(w.state).freezeRequests.clear();
    w.Freeze(-10.0);
    for (int32_t key : tn::test::IceOf(w.state).freezeRequests) between += key == w.Key(5, 6) ? 1 : 0;
  }
  EXPECT_NEAR(between / 4000.0, 0.164, 0.02);
}

TEST(IceFreezing, NoDrawsAboveZeroOnRootsUnderFourIceOrInWarmOrMovingWater) {
  IceWorld w;
  MakePond(w);
  // Four ice cells stand over (9, 6).
  for (int y = 2; y <= 5; ++y) w.Ice(9, y, 1.0);
  w.roots = {w.Key(5, 6)};
  w.cells.temperatures[w.cells.at(7, 6)] = 4.0f;  // warm water
  w.cells.verticalFluxes[{3, 6}] = 0.01f;         // not calm
  XorShift32 before = w.random;
  w.Freeze(-10.0);
  for (int32_t key : tn::test::IceOf(w.state).freezeRequests) {
    EXPECT_NE(key, w.Key(5, 6));
    EXPECT_NE(key, w.Key(9, 6));
    EXPECT_NE(key, w.Key(7, 6));
    EXPECT_NE(key, w.Key(3, 6));
  }
  EXPECT_NE(w.random.state, before.state);
}

TEST(IceFreezing, ThinWaterNeverFreezesEvenWhenAsked) {
  IceWorld w;
  w.Water(3, 5, 0.2f);
  w.Water(4, 5, 0.25f);
  w.Water(4, 4, 0.3f);  // thin water above joins the ice
  w.cells.dirt[w.cells.at(4, 5)] = {0.01, 0, 0, 0};
  tn::test::IceOf(w.state).freezeRequests = {w.Key(3, 5), w.Key(4, 5)};
  w.Apply();
  EXPECT_EQ(tn::test::IceOf(w.state).ice.count(w.Key(3, 5)), 0u);
  EXPECT_EQ(w.cells.mass(3, 5), 0.2f);
  ASSERT_EQ(tn::test::IceOf(w.state).ice.count(w.Key(4, 5)), 1u);
  EXPECT_EQ(tn::test::IceOf(w.state).ice[w.Key(4, 5)], double(0.25f) + double(0.3f));
  EXPECT_EQ(w.cells.mass(4, 5), 0.0f);
  EXPECT_EQ(w.cells.mass(4, 4), 0.0f);
  EXPECT_EQ(w.cells.cellKind(4, 5), 2);
  EXPECT_EQ(w.cells.dirt[w.cells.at(4, 6)][0], 0.01);  // the dirt sank to the open cell below
  EXPECT_TRUE(tn::test::IceOf(w.state).freezeRequests.empty());
}

TEST(IceThaw, MeltsIntoItsCellWithTheRoundingBooked) {
  IceWorld w;
  w.Ice(5, 5, 0.7);
  tn::test::IceOf(w.state).meltRequests = {w.Key(5, 5)};
  w.Apply();
  EXPECT_TRUE(tn::test::IceOf(w.state).ice.empty());
  EXPECT_EQ(w.cells.cellKind(5, 5), 0);
  EXPECT_EQ(w.cells.mass(5, 5), 0.7f);
  EXPECT_EQ(w.cells.temperatures[w.cells.at(5, 5)], 0.0f);
  EXPECT_EQ(double(w.cells.mass(5, 5)) + w.cells.reservoir, 0.7);
}

TEST(IceThaw, StoneOnIceFallsAsAZeroDegreeDrop) {
  IceWorld w;
  w.Ice(5, 5, 0.9);
  w.cells.setKind(5, 5, 1);
  w.Decide(-5.0);
  EXPECT_TRUE(tn::test::IceOf(w.state).ice.empty());
  ASSERT_EQ(w.drops.size(), 1u);
  EXPECT_EQ(w.drops[0].x, 5.5);
  EXPECT_EQ(w.drops[0].y, 5.5);
  EXPECT_EQ(w.drops[0].vx, 0.0);
  EXPECT_EQ(w.drops[0].vy, 0.5);
  EXPECT_EQ(w.drops[0].water, 0.9);
  EXPECT_EQ(w.drops[0].temperature, 0.0f);
  EXPECT_EQ(w.cells.cellKind(5, 5), 1);
}

TEST(IceThaw, IceOnARootThawsAtTheNextTenthTick) {
  IceWorld w;
  w.Ice(5, 5, 1.0);
  w.Water(5, 6, 1.0f);
  w.roots = {w.Key(5, 5)};
  w.Decide(-20.0);
  EXPECT_EQ(tn::test::IceOf(w.state).meltRequests, (std::vector<int32_t>{w.Key(5, 5)}));
}

TEST(IceFall, OneCellEachTenthTickUntilItLandsAndNeverOutOfTheGrid) {
  IceWorld w;
  w.Ice(5, 10, 1.0);
  w.Ice(5, 11, 1.0);
  w.Water(5, 14, 0.00005f);
  w.cells.closed.insert({5, 15});
  for (int tick = 0; tick < 4; ++tick) {
    w.Decide(-5.0);
    w.Apply();
  }
  // The lower cell lands on the stone in row 15 after three tenth ticks, the upper one follows a cell
  // behind (the wisp of water below 1e-4 counts as dry).
  EXPECT_EQ(tn::test::IceOf(w.state).ice.size(), 2u);
  EXPECT_EQ(tn::test::IceOf(w.state).ice.count(w.Key(5, 13)), 1u);
  EXPECT_EQ(tn::test::IceOf(w.state).ice.count(w.Key(5, 14)), 1u);
  EXPECT_EQ(w.cells.cellKind(5, 11), 0);
  EXPECT_EQ(w.cells.cellKind(5, 14), 2);
  // Ice in the last row has nothing below it and stays.
  IceWorld bottom;
  bottom.Ice(3, kHigh - 1, 1.0);
  bottom.Decide(-5.0);
  bottom.Apply();
  EXPECT_EQ(tn::test::IceOf(bottom.state).ice.size(), 1u);
  EXPECT_EQ(tn::test::IceOf(bottom.state).ice.count(bottom.Key(3, kHigh - 1)), 1u);
}

TEST(IceSink, ThroughShallowWaterTheWaterGoesBelow) {
  IceWorld w;
  w.Ice(5, 5, 1.0);
  w.Water(5, 6, 0.3f);
  w.cells.closed.insert({5, 8});
  w.Decide(-5.0);
  EXPECT_EQ(tn::test::IceOf(w.state).shallowSinkRequests, (std::vector<int32_t>{w.Key(5, 5)}));
  w.Apply();
  EXPECT_EQ(tn::test::IceOf(w.state).ice.count(w.Key(5, 6)), 1u);
  EXPECT_EQ(tn::test::IceOf(w.state).ice[w.Key(5, 6)], 1.0);
  EXPECT_EQ(w.cells.mass(5, 7), 0.3f);
  EXPECT_EQ(w.cells.cellKind(5, 5), 0);
  EXPECT_EQ(w.cells.cellKind(5, 6), 2);
}

TEST(IceSun, StrongSunThawsIceBelowItAndMarksTheSunlitRows) {
  IceWorld w;
  w.Ice(5, 9, 10.0);
  const std::vector<uint64_t> sun = {(uint64_t(0) << 32) | 0u};
  XorShift32 copy = w.random;
  tn::SunMeltIce(w.state, w.cells, sun, 1000.0, w.sky);
  EXPECT_EQ(tn::test::IceOf(w.state).meltRequests, (std::vector<int32_t>{w.Key(5, 9)}));
  copy.uniform();
  EXPECT_EQ(w.random.state, copy.state);
  EXPECT_EQ(tn::test::IceOf(w.state).sunlitTopRow[5], 0);
  EXPECT_EQ(tn::test::IceOf(w.state).sunlitBottomRow[5], 9);
  EXPECT_EQ(tn::test::IceOf(w.state).sunlitBottomRow[4], kHigh - 1);
  EXPECT_EQ(tn::test::IceOf(w.state).sunlitBottomRow[8], -1);
}

}  // namespace
