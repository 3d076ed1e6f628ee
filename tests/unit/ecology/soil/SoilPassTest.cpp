// The soil's passes on a small world of cells: uptake, evaporation, exchange, dripping, waking and the view.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "FakeCells.h"
#include "ecology/soil/SoilPass.h"

namespace {

// A soil state of 4 x 4 tiles over a 32 x 32-cell fake world; tiles get soil with AddTile.
struct SoilFixture {
  SoilState soil;
  tn::test::FakeCells cells{32, 32};

  SoilFixture() { soil.resize(4, 4); }

  // A soil tile with the given contacts; returns its map tile index.
  int32_t AddTile(int tx, int ty, std::vector<SoilContact> contacts) {
    const int32_t first = int32_t(tn::test::SoilOf(soil).soilContacts.size());
    tn::test::SoilOf(soil).soilContacts.insert(tn::test::SoilOf(soil).soilContacts.end(), contacts.begin(), contacts.end());
    const int32_t tile = ty * 4 + tx;
    tn::test::SoilOf(soil).soilIndex[size_t(tile)] = int32_t(tn::test::SoilOf(soil).soilTiles.size());
    tn::test::SoilOf(soil).soilTiles.push_back({tx, ty, ~uint64_t(0), first, int32_t(tn::test::SoilOf(soil).soilContacts.size())});
    tn::test::SoilOf(soil).soilMoistureDelta.assign(tn::test::SoilOf(soil).soilTiles.size(), 0.0);
    tn::test::SoilOf(soil).soilNutrientDelta.assign(tn::test::SoilOf(soil).soilTiles.size(), 0.0);
    return tile;
  }
  void Absorb(double evaporation = 0.0) {
    tn::AbsorbSoilWater(soil, cells, evaporation, [this](int column, double amount) {
      vapourColumn = column;
      vapour += amount;
    });
  }
  int vapourColumn = -1;
  double vapour = 0.0;
};

struct UptakeCase {
  uint8_t side;
  double moisture;
  float cell;
  double taken;
};

TEST(SoilUptake, TakesByRateRoomAndSide) {
  const UptakeCase cases[] = {
      {0, 0.0, 0.3f, 0.005},       // from above at the full rate
      {1, 0.0, 0.3f, 0.005},       // beside
      {2, 0.0, 0.3f, 0.0025},      // below: half the rate
      {0, 0.0, 0.002f, 0.002f},    // no more than the cell holds
      {0, 2.5, 0.3f, 0.005},       // at capacity still from above
      {1, 2.5, 0.3f, 0.0},         // but not from beside
      {2, 2.5, 0.3f, 0.0},         // nor from below
      {1, 2.498, 0.3f, 0.002},     // room up to capacity
      {0, 3.99, 0.3f, 0.0},        // nearly full takes nothing
      {0, 1.0, 0.00005f, 0.0},     // a cell below the wet mark gives nothing
  };
  for (const UptakeCase& c : cases) {
    SoilFixture f;
    const int32_t tile = f.AddTile(1, 1, {{10, 7, c.side}});
    tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = c.moisture;
    f.cells.masses[f.cells.at(10, 7)] = c.cell;
    f.Absorb();
    const float left = f.cells.mass(10, 7);
    const double gained = tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] - c.moisture;
    EXPECT_NEAR(gained, c.taken, 3e-8) << int(c.side) << " " << c.moisture;
    // The soil gained exactly what the float cell lost (its rounding included).
    if (c.moisture == 0.0) {
      EXPECT_EQ(gained, double(c.cell) - double(left));
    }
  }
}

TEST(SoilUptake, SleepingOrFrozenCellsGiveNothingAndNutrientComesAlong) {
  SoilFixture f;
  const int32_t tile = f.AddTile(1, 1, {{10, 7, 0}, {11, 7, 0}, {12, 7, 0}});
  for (int x = 10; x <= 12; ++x) f.cells.masses[f.cells.at(x, 7)] = 0.5f;
  f.cells.sleeping.insert({10, 7});
  f.cells.closed.insert({11, 7});
  f.cells.dirt[f.cells.at(12, 7)] = {0.1, 0.0, 0.04, 0.0};
  f.Absorb();
  EXPECT_EQ(f.cells.mass(10, 7), 0.5f);
  EXPECT_EQ(f.cells.mass(11, 7), 0.5f);
  EXPECT_EQ(f.cells.mass(12, 7), 0.495f);
  EXPECT_EQ(tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)], 0.5 - double(0.495f));
  // The nutrient share of the water taken (a hundredth) moves into the earth; mud stays.
  EXPECT_NEAR(tn::test::SoilOf(f.soil).earthNutrient[size_t(tile)], 0.0004, 1e-8);
  EXPECT_NEAR(tn::test::SoilOf(f.soil).earthNutrient[size_t(tile)] + f.cells.dirt[f.cells.at(12, 7)][2], 0.04, 1e-17);
  EXPECT_EQ(f.cells.dirt[f.cells.at(12, 7)][0], 0.1);
}

TEST(SoilUptake, OpenTopEvaporatesIntoItsColumn) {
  SoilFixture f;
  const int32_t tile = f.AddTile(2, 1, {{17, 7, 0}});
  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 1.0;
  f.Absorb(0.0003);
  EXPECT_EQ(f.vapourColumn, 2);
  EXPECT_EQ(f.vapour, 0.0003);
  EXPECT_EQ(tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)], 1.0 - 0.0003);
  // Covered by a solid cell the tile is not exposed; dry soil has nothing to give.
  SoilFixture covered;
  const int32_t other = covered.AddTile(2, 1, {{17, 7, 0}});
  tn::test::SoilOf(covered.soil).soilMoisture[size_t(other)] = 1.0;
  covered.cells.closed.insert({17, 7});
  covered.Absorb(0.0003);
  EXPECT_EQ(covered.vapour, 0.0);
  SoilFixture dry;
  dry.AddTile(2, 1, {{17, 7, 0}});
  dry.Absorb(0.0003);
  EXPECT_EQ(dry.vapourColumn, -1);
}

TEST(SoilExchange, SharesWithDrierNeighboursAndDrainsSurplus) {
  SoilFixture f;
  const int32_t wet = f.AddTile(1, 1, {});
  const int32_t right = f.AddTile(2, 1, {});
  const int32_t below = f.AddTile(1, 2, {});
  tn::test::SoilOf(f.soil).soilMoisture[size_t(wet)] = 3.0;
  tn::test::SoilOf(f.soil).soilMoisture[size_t(right)] = 1.0;
  tn::test::SoilOf(f.soil).soilMoisture[size_t(below)] = 2.0;
  tn::test::SoilOf(f.soil).earthNutrient[size_t(wet)] = 0.3;
  tn::ExchangeSoilWater(f.soil);
  // Right: 0.001 x 2 plain, 0.005 x min(1, 0.5) sideways; below: 0.001 x 1 plain, min(2, 0.002 x 0.5 x 10).
  const double toRight = 2.0 * 0.002 * 0.5 + 0.005 * 0.5;
  const double toBelow = 1.0 * 0.002 * 0.5 + 0.002 * 0.5 * 10.0;
  // The drier tiles give nothing back to the wetter one.
  EXPECT_NEAR(tn::test::SoilOf(f.soil).soilMoisture[size_t(right)], 1.0 + toRight, 1e-15);
  EXPECT_NEAR(tn::test::SoilOf(f.soil).soilMoisture[size_t(below)], 2.0 + toBelow, 1e-15);
  EXPECT_NEAR(tn::test::SoilOf(f.soil).soilMoisture[size_t(wet)], 3.0 - toRight - toBelow, 1e-15);
  EXPECT_NEAR(tn::test::SoilOf(f.soil).earthNutrient[size_t(right)], toRight * 0.1, 1e-15);
  EXPECT_NEAR(tn::test::SoilOf(f.soil).earthNutrient[size_t(wet)] + tn::test::SoilOf(f.soil).earthNutrient[size_t(right)] +
                  tn::test::SoilOf(f.soil).earthNutrient[size_t(below)], 0.3, 1e-16);
}

TEST(SoilExchange, DrySoilAndSoilAtTheOverflowMarkOnlyShare) {
  SoilFixture f;
  const int32_t a = f.AddTile(1, 1, {});
  const int32_t b = f.AddTile(1, 2, {});
  tn::test::SoilOf(f.soil).soilMoisture[size_t(a)] = 2.51;
  tn::ExchangeSoilWater(f.soil);
  EXPECT_DOUBLE_EQ(tn::test::SoilOf(f.soil).soilMoisture[size_t(b)], 2.51 * 0.002 * 0.5);
  SoilFixture dry;
  dry.AddTile(1, 1, {});
  dry.AddTile(1, 2, {});
  tn::ExchangeSoilWater(dry.soil);
  for (double m : tn::test::SoilOf(dry.soil).soilMoisture) EXPECT_EQ(m, 0.0);
}

TEST(SoilDrip, OversaturatedSoilDripsFromItsSidesAsRaindrops) {
  SoilFixture f;
  // One contact above (never drips), one beside holding water (not eligible), one below dry.
  const int32_t tile = f.AddTile(1, 1, {{9, 7, 0}, {7, 9, 1}, {9, 16, 2}});
  f.cells.masses[f.cells.at(7, 9)] = 0.2f;
  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 12.5;  // 10 over capacity: exactly one drop expected
  tn::test::SoilOf(f.soil).earthNutrient[size_t(tile)] = 1.25;
  XorShift32 random(12345);
  XorShift32 copy = random;
  std::vector<FallingDrop> drops;
  tn::SkyHandle sky(drops, random);
  tn::DripSoilWater(f.soil, f.cells, sky);
  copy.uniform();  // the fraction draw
  copy.uniform();  // the contact pick (one eligible)
  const double u1 = copy.uniform();
  const double u2 = copy.uniform();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].x, 9 + 0.2 + 0.6 * u1);
  EXPECT_EQ(drops[0].y, 16.5);
  EXPECT_EQ(drops[0].vy, (0.85 + 0.3 * u2) * 3.5);
  EXPECT_EQ(drops[0].water, 0.05);
  EXPECT_EQ(drops[0].temperature, 7.0f);
  EXPECT_EQ(drops[0].snow | drops[0].drip | drops[0].splash | drops[0].forming, 0);
  EXPECT_DOUBLE_EQ(drops[0].dirt[DirtNutrient], 0.005);
  EXPECT_DOUBLE_EQ(tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)], 12.45);
  EXPECT_EQ(random.state, copy.state);

  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 2.51;
  tn::DripSoilWater(f.soil, f.cells, sky);
  EXPECT_EQ(drops.size(), 1u);
}

TEST(SoilWake, RearmsWetContactsTheSoilCanTakeFrom) {
  SoilFixture f;
  const int32_t tile = f.AddTile(1, 1, {{9, 7, 0}, {7, 9, 1}, {9, 16, 2}, {10, 7, 0}});
  for (auto [x, y] : {std::pair{9, 7}, {7, 9}, {9, 16}}) f.cells.masses[f.cells.at(x, y)] = 0.3f;
  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 2.6;
  tn::WakeSoilContactCells(f.soil, f.cells);
  EXPECT_EQ(f.cells.rearmed, (std::vector<std::pair<int, int>>{{9, 7}}));
  f.cells.rearmed.clear();
  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 1.0;
  tn::WakeSoilContactCells(f.soil, f.cells);
  EXPECT_EQ(f.cells.rearmed.size(), 3u);
  f.cells.rearmed.clear();
  tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = 3.99;
  tn::WakeSoilContactCells(f.soil, f.cells);
  EXPECT_TRUE(f.cells.rearmed.empty());
}

TEST(SoilView, LevelsByMoisture) {
  const std::pair<double, int> levels[] = {{0.0, 0},  {0.2, 0},  {0.25, 1}, {0.74, 1}, {0.75, 2},
                                           {2.5, 5},  {3.74, 7}, {3.75, 8}, {4.0, 8},  {9.0, 8}};
  SoilFixture f;
  for (int i = 0; i < 10; ++i) {
    const int32_t tile = f.AddTile(i % 4, i / 4, {});
    tn::test::SoilOf(f.soil).soilMoisture[size_t(tile)] = levels[i].first;
  }
  std::vector<SoilTileView> view;
  tn::BuildSoilView(f.soil, view);
  std::vector<int32_t> got;
  for (const SoilTileView& entry : view) got.push_back(entry.wetness);
  EXPECT_EQ(got, (std::vector<int32_t>{1, 1, 2, 5, 7, 8, 8, 8}));
  EXPECT_EQ(view[0].tileX, 2);
  EXPECT_EQ(view[0].solidMask, ~uint64_t(0));
  for (const auto& [moisture, level] : levels) EXPECT_EQ(tn::SoilViewLevel(moisture), level) << moisture;
}

}  // namespace
