// Colour packing and the "#rrggbb" texts.
#include <gtest/gtest.h>

#include <string>

#include "ParamText.h"
#include "util/HexColour.h"

namespace {
// Covers packing three colour parts into one number, the shape check for colour texts and the
// parsers behind them. Outputs start at -1 in the parser tests, so a part that was not written can
// be told from a parsed 0. ParseHexColour works pair by pair and may leave earlier parts set when
// it fails.
TEST(HexColour, PackAndUnpack) {
  EXPECT_EQ(RgbPack(200, 100, 50), 0xC86432);
  // Each part keeps its low eight bits: 257 becomes 0x01 and -1 becomes 0xFF.
  EXPECT_EQ(RgbPack(257, -1, 0), 0x01FF00);
  int r = 0, g = 0, b = 0;
  EXPECT_EQ(RgbUnpack(0xC86432, &r, &g, &b), 1);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 50);
}

struct ShapeCase {
  const char* text;
  bool accepted;
};

class HexColourShapes : public ::testing::TestWithParam<ShapeCase> {};
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << tn::test::Quoted(c.text); }

TEST_P(HexColourShapes, IsHexColour) { EXPECT_EQ(IsHexColour(GetParam().text), GetParam().accepted); }

// A leading # must be followed by six digits. "12#456" passes the shape check although
// ParseHexColour refuses it, so a true result does not promise a parse.
INSTANTIATE_TEST_SUITE_P(HexColour, HexColourShapes, ::testing::Values(
    ShapeCase{"#00FFaa", true}, ShapeCase{"00ffaa", true}, ShapeCase{"12#456", true},
    ShapeCase{"#00ffaa0", false}, ShapeCase{"00ffa", false}, ShapeCase{"#00ffa", false},
    ShapeCase{"00ffzz", false}, ShapeCase{"", false}));

TEST(HexColour, ParseGivesTheThreeBytes) {
  int r = -1, g = -1, b = -1;
  EXPECT_TRUE(ParseHexColour("#0a0B0c", &r, &g, &b));
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 11);
  EXPECT_EQ(b, 12);
  EXPECT_TRUE(ParseHexColour("ffffff", &r, &g, &b));
  EXPECT_EQ(r + g + b, 3 * 255);
}

TEST(HexColour, ParseStopsAtTheFirstBadPair) {
  int r = -1, g = -1, b = -1;
  // The pairs are 12, #4 and 56. The first gives 0x12 = 18, the second fails, and b is not
  // reached.
  EXPECT_FALSE(ParseHexColour("12#456", &r, &g, &b));
  EXPECT_EQ(r, 18);
  EXPECT_EQ(b, -1);
  r = -1;
  // Five digits after the # fail before the first pair is stored, so r keeps the -1 set just
  // above.
  EXPECT_FALSE(ParseHexColour("#12345", &r, &g, &b));
  EXPECT_EQ(r, -1);
}

TEST(HexColour, ParseHexByteReturnsTheParserStatus) {
  int out = -1;
  EXPECT_EQ(ParseHexByte("7f", &out), 1);
  EXPECT_EQ(out, 127);
  // Status 1 does not prove a write: an empty text leaves the 127 of the call before.
  EXPECT_EQ(ParseHexByte("", &out), 1);
  EXPECT_EQ(out, 127);
  EXPECT_EQ(ParseHexByte("0x123456789", &out), 2);
  EXPECT_EQ(out, 127);
  // Status 4 can still change out; here the digit after the g is stored.
  EXPECT_EQ(ParseHexByte("g1", &out), 4);
  EXPECT_EQ(out, 1);
}
}  // namespace
