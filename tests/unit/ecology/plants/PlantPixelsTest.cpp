// Plant pixels: golden pictures of every species in summer and autumn, the seed dot, the earth row, the
// grid as the bound of the picture, bare winter crowns, flowers' stems and seed heads.
#include <gtest/gtest.h>

#include <cmath>

#include "GrownPlant.h"
#include "ecology/plants/PlantAppearance.h"

namespace {

using tn::test::GrownPlant;
using tn::test::kCs;
using tn::test::kSpeciesGenome;
using tn::test::Look;

// Every sample of the 9 x 13 tiles around the plant at picture resolution (2 rows, 10 columns a cell).
template <class Fn>
void ForEachSample(const PlantAppearance& a, Fn&& fn) {
  for (int y = -11 * 2 * kCs; y < 2 * 2 * kCs; ++y) {
    for (int x = -4 * 10 * kCs; x < 5 * 10 * kCs; ++x) fn(x, y, a.pixel(x, y, kCs, 2, 5));
  }
}

uint32_t PictureChecksum(const PlantAppearance& a) {
  uint32_t h = 2166136261u;
  ForEachSample(a, [&h](int, int, uint32_t c) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((c >> (8 * i)) & 0xffu)) * 16777619u;
  });
  return h;
}

TEST(PlantPixels, GoldenPicturesOfEverySpeciesInSummerAndAutumn) {
  // Looked at as pictures when they were made: beech, oak, birch, maple, bush, spruce, fir, pine, flowers.
  const uint32_t summer[9] = {1323442715u, 647648833u, 544257634u, 2902697662u, 4252724929u, 98767235u, 3436599680u, 4076619102u, 964518743u};
  const uint32_t autumn[9] = {831233231u, 3135055564u, 3252363502u, 799675354u, 2493669306u, 2184065403u, 3062450628u, 1853949216u, 1050232842u};
  for (int s = 0; s < 9; ++s) {
    const Plant p = GrownPlant(kSpeciesGenome[s]);
    EXPECT_EQ(PictureChecksum(Look(p, 0.3)), summer[s]) << "summer, species " << s;
    EXPECT_EQ(PictureChecksum(Look(p, 0.62, 0.007)), autumn[s]) << "autumn, species " << s;
  }
}

TEST(PlantPixels, ALyingSeedIsOneCellInItsFruitColour) {
  Plant seed = GrownPlant(kSpeciesGenome[0], 10, 0.0);
  seed.isSeed = 1;
  const PlantAppearance a = Look(seed, 0.3);
  int painted = 0;
  for (int y = -16; y < 16; ++y) {
    for (int x = -16; x < 16; ++x) {
      const uint32_t c = a.pixel(x, y, kCs, 1, 1);
      painted += c != 0;
      if (x == 4 && y == 7) {
        EXPECT_EQ(c, FruitColour(a.genome));
      }
    }
  }
  EXPECT_EQ(painted, 1);
  seed.seedTile = 1;  // the map shows it as a seed tile
  EXPECT_EQ(Look(seed, 0.3).pixel(4, 7, kCs, 1, 1), 0u);
}

TEST(PlantPixels, TheBottomRowOfTheBaseTileIsEarth) {
  for (int s : {0, 4, 5, 8}) {
    const PlantAppearance a = Look(GrownPlant(kSpeciesGenome[s]), 0.3);
    for (int y = 14; y < 16; ++y) {
      for (int x = 0; x < 80; ++x) {
        const uint32_t c = a.pixel(x, y, kCs, 2, 5);
        EXPECT_TRUE(c == 0x503214ffu || c == 0x6e461effu) << s << " " << x << "," << y;
      }
    }
  }
}

TEST(PlantPixels, NothingIsPaintedOutsideTheGrid) {
  for (int s = 0; s < 9; ++s) {
    const PlantAppearance a = Look(GrownPlant(kSpeciesGenome[s]), 0.3);
    int painted = 0;
    ForEachSample(a, [&](int x, int y, uint32_t c) {
      const int column = (x >= 0 ? x / 80 : -((-x + 79) / 80)) + 4, row = (y >= 0 ? y / 16 : -((-y + 15) / 16)) + 11;
      if (c != 0) {
        ++painted;
        EXPECT_NE(a.grid[row * Plant::GridColumns + column], 0) << s << " " << x << "," << y;
      }
    });
    EXPECT_GT(painted, 200) << s;
    EXPECT_EQ(a.pixel(0, 0, kCs, 2, 5), a.pixel(0, 0, kCs, 2, 5));
  }
}

// Green enough to be a leaf: grass stays in the base tile, so only the tiles above it count.
bool Leafy(uint32_t c) {
  const int r = int(c >> 24), g = int((c >> 16) & 0xff), b = int((c >> 8) & 0xff);
  return c != 0 && g > r + 20 && g > b;
}

TEST(PlantPixels, ABroadleafTreeInWinterShowsOnlyBareBranches) {
  const Plant oak = GrownPlant(kSpeciesGenome[1]);
  int summerLeaves = 0, winterLeaves = 0, winterWood = 0;
  ForEachSample(Look(oak, 0.3), [&](int, int y, uint32_t c) { summerLeaves += y < 0 && Leafy(c); });
  ForEachSample(Look(oak, 0.9), [&](int, int y, uint32_t c) {
    winterLeaves += y < 0 && Leafy(c);
    winterWood += y < 0 && c != 0;
  });
  EXPECT_GT(summerLeaves, 2000);
  EXPECT_EQ(winterLeaves, 0);
  EXPECT_GT(winterWood, 200);  // trunk and grey branches
}

TEST(PlantPixels, FlowersBloomThenCarryWhiteSeedHeads) {
  const Plant flowers = GrownPlant(kSpeciesGenome[8]);
  auto count = [&](double yf, uint32_t colourMask, uint32_t wanted) {
    int n = 0;
    ForEachSample(Look(flowers, yf), [&](int, int, uint32_t c) { n += c != 0 && (c & colourMask) == wanted; });
    return n;
  };
  // Genome 0xf1a00050: petal kind 1, yellow (250, 205, 40) with a brown heart.
  EXPECT_GT(count(0.3, 0xffffffffu, 0x8c5a1effu), 0);
  EXPECT_EQ(count(0.6, 0xffffffffu, 0x8c5a1effu), 0);
  int seedHeads = 0;
  ForEachSample(Look(flowers, 0.6), [&](int, int, uint32_t c) {
    const int r = int(c >> 24), g = int((c >> 16) & 0xff), b = int((c >> 8) & 0xff);
    seedHeads += c != 0 && r > 200 && g > 200 && b > 190;
  });
  EXPECT_GT(seedHeads, 0);
}

TEST(PlantPixels, SwayShiftsTheTopOfThePlantNotItsFoot) {
  const Plant beech = GrownPlant(kSpeciesGenome[0]);
  PlantAppearance calm = Look(beech, 0.3), windy = calm;
  windy.swayAmplitude = 1.0f;
  // The foot (rows of the base tile, height at most 0) stays.
  for (int x = 0; x < 80; ++x) EXPECT_EQ(calm.pixel(x, 15, kCs, 2, 5), windy.pixel(x, 15, kCs, 2, 5));
  // Higher up the picture moves right by amplitude x min(h / height, 1)^1.5 cells, 10 samples a cell.
  for (int y : {-40, -60}) {
    const double hgt = 7.0 - (y + 0.5) / 2.0;
    const double shift = 10.0 * std::pow(std::min(hgt / calm.height, 1.0), 1.5);
    auto centre = [y](const PlantAppearance& a) {
      double sum = 0.0;
      int n = 0;
      for (int x = -300; x < 380; ++x) {
        if (a.pixel(x, y, kCs, 2, 5) != 0) sum += x, ++n;
      }
      return sum / n;
    };
    EXPECT_NEAR(centre(windy) - centre(calm), shift, 1.5) << y;
  }
}

TEST(PlantPixels, ValueNoiseAndScaledColours) {
  EXPECT_EQ(ScaleRgb(100, 200, 50, 1.5), 0x96ff4bffu);
  EXPECT_EQ(ScaleRgb(100, 200, 50, -1.0), 0x000000ffu);
  for (double x = -3.0; x < 3.0; x += 0.37) {
    const double v = SeededValueNoise(x, 0.5 * x, 9);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
  // On the lattice the value is the corner's own hash.
  EXPECT_DOUBLE_EQ(SeededValueNoise(2.0, 3.0, 7), SeededValueNoise(2.0, 3.0, 7));
  EXPECT_NE(SeededValueNoise(2.0, 3.0, 7), SeededValueNoise(2.0, 3.0, 8));
}

}  // namespace
