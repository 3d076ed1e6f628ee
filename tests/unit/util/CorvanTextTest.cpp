// ROT13, case changes and hex number parsing with their statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ParamText.h"
#include "FileText.h"
#include "util/CorvanText.h"

namespace {
// Checks in-place text changes and the hex number parser, each through its return value and the
// text or number it leaves behind. ROT13 is its own inverse, as two shifts by 13 make 26, so a
// second call must restore the first text; digits and punctuation stay. The parser cases are
// table-driven.
TEST(CorvanText, Rot13RoundTrip) {
  char text[] = "Hello, World! 09 [Zz]";
  EXPECT_EQ(CorvanRot13(text), 1);
  EXPECT_STREQ(text, "Uryyb, Jbeyq! 09 [Mm]");
  CorvanRot13(text);
  EXPECT_STREQ(text, "Hello, World! 09 [Zz]");
  EXPECT_EQ(CorvanRot13Char('@'), '@');
  EXPECT_EQ(CorvanRot13Char(200), 200);
}

TEST(CorvanText, Rot13StreamStopsAtEndZeroOr255) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // The zero case passes its length, or the string would end at the zero. "\xFF" is split from
  // "cd" because c and d are hex digits. The stopping byte itself is not written.
  for (const Case& c : {Case{"abc", "nop"}, Case{std::string("ab\0cd", 5), "no"}, Case{"ab\xFF" "cd", "no"}}) {
    FILE* in = std::tmpfile();
    FILE* out = std::tmpfile();
    std::fwrite(c.input.data(), 1, c.input.size(), in);
    // After the write the position is at the end, so without rewinding there would be nothing to
    // read.
    std::rewind(in);
    EXPECT_EQ(CorvanRot13Stream(in, out), 1);
    EXPECT_EQ(tn::test::ReadStreamText(out), c.expected);
    std::fclose(in);
    std::fclose(out);
  }
}

TEST(CorvanText, CaseChanges) {
  // A letter after a space, tab or line break becomes upper case and the others lower case, so
  // hELLO turns into Hello.
  char mixed[] = "hELLO wORLD\tfOO\nbAR";
  EXPECT_EQ(CorvanCapitalize(mixed), 1);
  EXPECT_STREQ(mixed, "Hello World\tFoo\nBar");
  char lower[] = "AbC1";
  EXPECT_EQ(CorvanToLower(lower), 1);
  EXPECT_STREQ(lower, "abc1");
  EXPECT_EQ(CorvanToUpper(lower), 1);
  EXPECT_STREQ(lower, "ABC1");
  EXPECT_EQ(CorvanToLower(nullptr), 0);
  EXPECT_EQ(CorvanToUpper(nullptr), 0);
  EXPECT_EQ(CorvanCapitalize(nullptr), 0);
}

struct HexCase {
  const char* text;
  int status;
  uint32_t value;  // out after the call, starting from 777
};

class CorvanParseHexCases : public ::testing::TestWithParam<HexCase> {};
void PrintTo(const HexCase& c, std::ostream* out) { *out << tn::test::Quoted(c.text); }

TEST_P(CorvanParseHexCases, StatusAndValue) {
  // The start value 777 shows whether the call wrote to out.
  uint32_t out = 777;
  EXPECT_EQ(CorvanParseHex(GetParam().text, &out), GetParam().status);
  EXPECT_EQ(out, GetParam().value);
}

// Status 1 is success, 2 means more than eight digits and 4 a bad character. The prefix does not
// count towards the eight. Status 2 leaves out alone, but status 4 may change it: "12G4" leaves 4.
// An empty text succeeds without writing.
INSTANTIATE_TEST_SUITE_P(CorvanText, CorvanParseHexCases, ::testing::Values(
    HexCase{"0x1f", 1, 31}, HexCase{"0X1F", 1, 31}, HexCase{"1f", 1, 31}, HexCase{"", 1, 777},
    HexCase{"0x123456789", 2, 777}, HexCase{"12G4", 4, 4}, HexCase{"0x", 4, 0}, HexCase{"0", 1, 0},
    HexCase{"0xFFFFFFFF", 1, 0xFFFFFFFFu}, HexCase{"80000000", 1, 0x80000000u},
    HexCase{"123456789", 2, 777}, HexCase{"0x12345678", 1, 0x12345678u}));
}  // namespace
