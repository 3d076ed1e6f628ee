// The procedural ground pictures: fixed pixels per variant, seamless noise, the edge and finish rules.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "ui/paint/GroundPainter.h"

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// Takes ownership, so the surface is freed when the pointer goes out of scope; a null surface is
// held without calling the deleter.
SurfacePtr Own(SDL_Surface* s) { return SurfacePtr(s, &SDL_FreeSurface); }

// The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels. There is no
// bounds check: x and y must lie inside a surface with four bytes per pixel.
uint32_t Pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// FNV-1a over the ARGB values, row by row.
uint32_t Checksum(SDL_Surface* s) {
  uint32_t h = 2166136261u;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint32_t p = Pixel(s, x, y);
      // Bytes go in from blue up to alpha by shifting the value, so the sum does not depend on the
      // machine's byte order, and a change in alpha alone also alters it.
      for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xff)) * 16777619u;
    }
  return h;
}

// Each channel must already be within 0..255, as a larger or negative value would spill into its
// neighbours.
uint32_t Argb(int r, int g, int b) { return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

int Channel(uint32_t p, int shift) { return int(p >> shift & 0xff); }
}  // namespace

TEST(GroundPainter, MixMatchesThePositionHash) {
  // Mix(0) is 0; a known value worked by hand: v = 1 -> m = 1274126177, m ^ (m >> 16).
  EXPECT_EQ(tn::GroundMix(0), 0u);
  // m >> 16 is 19441, so only the low half changes and the expected value is 1274139792.
  uint32_t m = 1274126177u;
  EXPECT_EQ(tn::GroundMix(1), m ^ (m >> 16));
}

TEST(GroundPainter, ValueNoiseRepeatsWithItsPeriodAndStaysInRange) {
  // Every cell size divides the period 16, so the lattice wraps evenly. The steps 0.75 and 1.25
  // are exact in binary, so adding 16 brings in no rounding of its own.
  for (int salt : {1, 2, 5, 7})
    for (int cell : {2, 4, 8})
      for (double x = 0; x < 16; x += 0.75)
        for (double y = 0; y < 16; y += 1.25) {
          double v = tn::ValueNoise2D(x, y, cell, 16, 3, salt);
          EXPECT_GE(v, 0.0);
          EXPECT_LE(v, 1.0);
          EXPECT_DOUBLE_EQ(v, tn::ValueNoise2D(x + 16, y, cell, 16, 3, salt));
          EXPECT_DOUBLE_EQ(v, tn::ValueNoise2D(x, y + 16, cell, 16, 3, salt));
        }
}

TEST(GroundPainter, ValueNoiseHitsTheLatticeValueAtACorner) {
  // At a lattice point the value is the corner's hash value itself.
  uint32_t h = (1u + 31u * 2u) * 374761393u + 2u * 668265263u + 5u * 2246822519u;
  // With cell 4, the point (4, 8) is lattice column 1, row 2. The low 16 bits over 65535 map the
  // hash to 0..1, both ends included.
  double expected = double(tn::GroundMix(h) & 0xffff) / 65535.0;
  EXPECT_DOUBLE_EQ(tn::ValueNoise2D(4, 8, 4, 16, 5, 2), expected);
}

// Golden checksums: any change to a formula, a constant or the noise changes these pictures.
struct GoldenCase {
  int variant;
  // The digit in a stone or ice name is the last argument passed to its painter; grassBoth is
  // painted with edges 3.
  uint32_t earth, grassBoth, moss, underside, tufts, stone0, stone2, ice0, ice1;
};

class GroundGolden : public ::testing::TestWithParam<GoldenCase> {};
// Must stay in the namespace of GoldenCase, where GoogleTest finds it by argument lookup; a
// failing case is then named by its variant.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << "variant " << c.variant; }

TEST_P(GroundGolden, PicturesAreBitExact) {
  const GoldenCase& c = GetParam();
  auto earth = Own(PaintEarth(16, 16, c.variant));
  // The grass and moss pictures are painted from this surface, so a null one has to end the test
  // here.
  ASSERT_TRUE(earth);
  EXPECT_EQ(Checksum(earth.get()), c.earth);
  // The temporary owner lives until the end of the full expression, so the surface is still valid
  // while Checksum reads it.
  EXPECT_EQ(Checksum(Own(PaintGrassTopSurface(earth.get(), c.variant, 3)).get()), c.grassBoth);
  EXPECT_EQ(Checksum(Own(PaintMossLineSurface(earth.get(), c.variant)).get()), c.moss);
  EXPECT_EQ(Checksum(Own(PaintUndersideSurface(16, c.variant)).get()), c.underside);
  EXPECT_EQ(Checksum(Own(PaintGrassTuftsSurface(16, c.variant)).get()), c.tufts);
  EXPECT_EQ(Checksum(Own(PaintStoneSurface(16, 16, c.variant, 0)).get()), c.stone0);
  EXPECT_EQ(Checksum(Own(PaintStoneSurface(16, 16, c.variant, 2)).get()), c.stone2);
  EXPECT_EQ(Checksum(Own(PaintIceSurface(16, 16, c.variant, 0)).get()), c.ice0);
  EXPECT_EQ(Checksum(Own(PaintIceSurface(16, 16, c.variant, 1)).get()), c.ice1);
}

// The numbers fill GoldenCase by position, so reordering its fields would silently pair checksums
// with the wrong pictures.
INSTANTIATE_TEST_SUITE_P(TwoVariants, GroundGolden,
                         ::testing::Values(GoldenCase{0, 1620064756u, 2523400306u, 291514328u, 2632120474u,
                                                      549010902u, 915432066u, 338548165u, 671039219u, 16421972u},
                                           GoldenCase{5, 3812149344u, 3247890732u, 945550611u, 1652903489u,
                                                      840580302u, 26919829u, 588229436u, 4032366360u, 410898909u}));

TEST(GroundPainter, SameVariantSamePixelsEveryTime) {
  for (int v = 0; v < 8; ++v) {
    auto a = Own(PaintIceSurface(16, 16, v, 1));
    auto b = Own(PaintIceSurface(16, 16, v, 1));
    EXPECT_EQ(Checksum(a.get()), Checksum(b.get()));
  }
}

TEST(GroundPainter, EarthPixelFollowsTheFormula) {
  // Pixel (0, 0) of variant 1 away from any pebble: recompute base colour and crumbs here.
  int variant = 1;
  uint32_t s = uint32_t(variant) * 2246822519u;
  auto earth = Own(PaintEarth(16, 16, variant));
  for (int y = 0; y < 2; ++y)  // pebbles start at row 2
    for (int x = 0; x < 16; ++x) {
      uint32_t d = s + uint32_t(y) * 668265263u + uint32_t(x) * 374761393u;
      double g = 0.6 * tn::ValueNoise2D(x, y, 8, 16, variant, 1) + 0.4 * tn::ValueNoise2D(x, y, 4, 16, variant, 2);
      // j lies in -6..6 and shifts all three channels together.
      int j = int(tn::GroundMix(d) % 13) - 6;
      uint32_t k = tn::GroundMix(d - 458722841u) % 100;
      // Integer division truncates toward zero: j = -5 changes red by -5, green by -3 and blue by
      // -2.
      int r = int(100 + 52 * g) + j, gg = int(64 + 36 * g) + 2 * j / 3, b = int(32 + 20 * g) + j / 2;
      // Of the 100 values of k, 0..3 darken and 4..6 brighten. Red stays within 66..182 even so,
      // and the other channels also fit a byte, so no clamping is needed.
      if (k < 4) r -= 28, gg -= 20, b -= 10;
      else if (k <= 6) r += 24, gg += 16, b += 8;
      EXPECT_EQ(Pixel(earth.get(), x, y), Argb(r, gg, b)) << x << "," << y;
    }
}

TEST(GroundPainter, GrassWithBothEdgesRunsAtLeastSevenRowsDownTheOuterColumns) {
  const uint32_t grassColours[] = {Argb(45, 95, 29), Argb(63, 133, 38), Argb(134, 201, 74), Argb(87, 161, 49)};
  auto isGrass = [&](uint32_t p) {
    for (uint32_t g : grassColours)
      if (p == g) return true;
    return false;
  };
  for (int v = 0; v < 8; ++v) {
    auto earth = Own(PaintEarth(16, 16, v));
    // Edges 3 paints both sides and 0 neither; the two pictures share earth and variant, so they
    // can differ only through the edges.
    auto grass = Own(PaintGrassTopSurface(earth.get(), v, 3));
    auto plain = Own(PaintGrassTopSurface(earth.get(), v, 0));
    for (int x : {0, 15}) {
      for (int r = 0; r < 7; ++r) EXPECT_TRUE(isGrass(Pixel(grass.get(), x, r))) << v << " " << x << " " << r;
    }
    // Columns 1 and 14 are left out of both checks, since the edges may reach them.
    for (int x = 2; x < 14; ++x)  // inner columns do not depend on the edges
      for (int r = 0; r < 16; ++r) EXPECT_EQ(Pixel(grass.get(), x, r), Pixel(plain.get(), x, r));
    // Below the deepest grass row the earth shows through unchanged.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(grass.get(), x, 15), Pixel(earth.get(), x, 15));
  }
}

TEST(GroundPainter, LitStoneIsPlainStoneWithBrighterTopRows) {
  for (int v = 0; v < 8; ++v) {
    auto plain = Own(PaintStoneSurface(16, 16, v, 0));
    auto lit = Own(PaintStoneSurface(16, 16, v, 1));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t p = Pixel(plain.get(), x, y), q = Pixel(lit.get(), x, y);
        // Leaving here for the lower rows also keeps y within the two rows of the add table.
        if (y >= 2) {
          EXPECT_EQ(p, q);
          continue;
        }
        const int add[2][3] = {{34, 34, 32}, {14, 14, 12}};
        for (int ch = 0; ch < 3; ++ch) {
          int shift = 16 - 8 * ch;
          // Brightening stops at 255: a red of 230 in row 0 gives 255, not 264, which would run
          // into the next channel.
          EXPECT_EQ(Channel(q, shift), std::min(255, Channel(p, shift) + add[y][ch])) << v << " " << x << "," << y;
        }
      }
  }
}

TEST(GroundPainter, StripsAreTransparentWhereNothingIsPainted) {
  for (int v = 0; v < 8; ++v) {
    auto tufts = Own(PaintGrassTuftsSurface(16, v));
    auto under = Own(PaintUndersideSurface(16, v));
    // The height is asserted because the loops below read four rows through Pixel, which would run
    // past a shorter surface.
    ASSERT_EQ(tufts->h, 4);
    ASSERT_EQ(under->h, 4);
    uint32_t s = uint32_t(v) * 2246822519u;
    for (int x = 0; x < 16; ++x) {
      uint32_t t = tn::GroundMix(s + 382889545u + uint32_t(x) * 374761393u);
      // A third of the hash values leave the column bare; the rest give 1..4 pixels standing on
      // the bottom row. Height 2 makes rows 2 and 3 opaque.
      int tuftHeight = t % 3 == 0 ? 0 : int((t >> 4) & 3) + 1;
      for (int r = 0; r < 4; ++r) EXPECT_EQ(Pixel(tufts.get(), x, r) >> 24, r >= 4 - tuftHeight ? 255u : 0u);
      // The underside's top row is always painted: (65 + s, 47 + (s - 7) / 2, 26).
      uint32_t u = tn::GroundMix(s - 1239016699u + uint32_t(x) * 374761393u);
      // This is the s of the colour formula above, not the seed s. It runs 0..14, so green runs
      // from 44 to 50.
      int shade = int(u % 15);
      EXPECT_EQ(Pixel(under.get(), x, 0), Argb(65 + shade, 47 + (shade - 7) / 2, 26));
    }
  }
}

TEST(GroundPainter, SnowCoversTheTopRowOfIce) {
  auto ice = Own(PaintIceSurface(16, 16, 2, 1));
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(ice.get(), x, 0), Argb(240, 248, 252));
}
