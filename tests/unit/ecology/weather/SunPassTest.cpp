// Sun tiles evaporating the first water below them into the clouds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WeatherFake.h"
#include "world/core/Seasons.h"
#include "ecology/weather/SunPass.h"

namespace tn::test {
namespace {

// Runs the evaporation pass on a small fake world and checks both ends of the transfer: what the
// water cells lose and what the clouds gain. Each test places water masses in the cells, names the
// sun tiles by key, calls run once and reads cells and clouds afterwards. A key holds the tile
// column in the low 32 bits and the tile row in the high 32, so tile (1, 0) is 1 and tile (0, 1)
// is 2^32; the casts through uint32_t keep a negative column from spilling into the row.
uint64_t SunTile(int tx, int ty) { return uint64_t(uint32_t(tx)) | (uint64_t(uint32_t(ty)) << 32); }

// The sizes belong together: 32 cells across are 4 tiles of 8, which is the width given to the
// sky.
struct SunWorld {
  FakeWeatherCells cells{32, 96};
  CloudLayer sky;
  SunWorld() { sky.resize(4, 8); }
  void run(std::vector<uint64_t> tiles, float rate = 0.05f) { SunEvaporation(cells, sky, tiles, rate); }
};

TEST(SunEvaporation, NoonInMidsummerTakesAQuarterCellFromEachColumn) {
  SunWorld w;
  for (int x = 8; x < 16; ++x) w.cells.masses[w.cells.at(x, 20)] = 1.0f;
  const double midsummer = 0.375, noon = 0.5;
  // The rate is worked out in double and rounded to float once, since run takes a float and the
  // expected remainder must come from the same value.
  const float rate = float(Seasons::seasonalSunFactor(midsummer) * double(0.05f) * Seasons::sunStrength(noon));
  EXPECT_NEAR(rate, 0.25133, 1e-5);
  w.run({SunTile(1, 0)}, rate);
  const float left = 1.0f - rate;
  for (int x = 8; x < 16; ++x) EXPECT_EQ(w.cells.mass(x, 20), left);
  ASSERT_EQ(CloudsOf(w.sky).clouds.size(), 1u);
  // exactly what the float cells gave
  const double taken = 1.0 - double(left);
  // The cloud gets what the float cell really lost, 1 minus the rounded remainder, not the rate
  // itself. That difference is a multiple of 2^-24, so eight of them add up in double without
  // rounding and the exact comparison holds.
  double expected = 0.0;
  for (int i = 0; i < 8; ++i) expected += taken;
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].water, expected);
  // Tile 1 spans 1.0 to 2.0 in tile units, so the cloud forms over its middle.
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].x, 1.5);
}

TEST(SunEvaporation, ShallowWaterIsTakenWholeAndTheCellDries) {
  SunWorld w;
  // 0.01 is less than the rate of 0.05, so the amount taken is limited by what the cell holds.
  w.cells.masses[w.cells.at(3, 10)] = 0.01f;
  w.run({SunTile(0, 0)});
  EXPECT_EQ(w.cells.mass(3, 10), 0.0f);
  ASSERT_EQ(CloudsOf(w.sky).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].water, double(0.01f));
}

struct NothingCase {
  const char* name;
  // -1 stands for no water at all; the test then places none and skips the mass check.
  int waterRow;
  bool solidBelow;
  bool sleeping;
};

class SunEvaporatesNothing : public ::testing::TestWithParam<NothingCase> {};
void PrintTo(const NothingCase& c, std::ostream* out) { *out << c.name; }

TEST_P(SunEvaporatesNothing, TheCellKeepsItsWaterAndNoCloudIsMade) {
  const NothingCase c = GetParam();
  SunWorld w;
  // Row 8 is the top row of the tile itself, so the closed cell blocks the column before the water
  // at row 20 is reached.
  if (c.solidBelow) w.cells.closed.insert({4, 8});
  if (c.waterRow >= 0) w.cells.masses[w.cells.at(4, c.waterRow)] = 0.5f;
  if (c.sleeping) w.cells.sleeping.insert({4, c.waterRow});
  w.run({SunTile(0, 1)});  // top row 8
  if (c.waterRow >= 0) {
    EXPECT_EQ(w.cells.mass(4, c.waterRow), 0.5f);
  }
  EXPECT_TRUE(CloudsOf(w.sky).clouds.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SunEvaporatesNothing,
                         ::testing::Values(NothingCase{"dry ground", -1, false, false},
                                           NothingCase{"solid right below", 20, true, false},
                                           NothingCase{"73 rows below the top row", 8 + 72, false, false},
                                           NothingCase{"sleeping chunk", 20, false, true}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence the replaced spaces.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

TEST(SunEvaporation, WaterInASleepingChunkIsPassedByToTheWaterBelow) {
  SunWorld w;
  w.cells.masses[w.cells.at(2, 5)] = 0.5f;
  // A sleeping cell does not end the search as a closed one does: row 5 keeps its 0.5 and row 9
  // gives 0.05.
  w.cells.sleeping.insert({2, 5});
  w.cells.masses[w.cells.at(2, 9)] = 0.5f;
  w.run({SunTile(0, 0)});
  EXPECT_EQ(w.cells.mass(2, 5), 0.5f);
  EXPECT_EQ(w.cells.mass(2, 9), 0.45f);
}

TEST(SunEvaporation, StackedSunTilesEachTakeFromTheirOwnFirstWaterCell) {
  SunWorld w;
  w.cells.masses[w.cells.at(5, 12)] = 0.5f;  // below the upper tile
  w.cells.masses[w.cells.at(5, 30)] = 0.5f;  // below the lower tile (top row 24)
  // If both tiles drew from row 12, row 30 would still hold 0.5. The two takings share a tile
  // column and end up in one cloud.
  w.run({SunTile(0, 0), SunTile(0, 3)});
  EXPECT_EQ(w.cells.mass(5, 12), 0.45f);
  EXPECT_EQ(w.cells.mass(5, 30), 0.45f);
  ASSERT_EQ(CloudsOf(w.sky).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(w.sky).clouds[0].water, (0.5 - double(0.45f)) * 2.0);
}

}  // namespace
}  // namespace tn::test
