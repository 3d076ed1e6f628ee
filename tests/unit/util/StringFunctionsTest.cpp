// Number parsing and formatting, replace, trim, case and byte scaling with the documented examples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "util/StringFunctions.h"

namespace {
// Feeds fixed inputs to free conversion functions and compares the results with literals, so the
// tests share no state and may run in any order. Double formatting is table driven: each
// DoubleCase becomes a test of its own, while the other groups are plain lists of expectations.
struct DoubleCase {
  double value;
  int decimals;
  const char* expected;
};

class DoubleToStringCases : public ::testing::TestWithParam<DoubleCase> {};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DoubleCase;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const DoubleCase& c, std::ostream* out) { *out << c.value << ", " << c.decimals << " decimals"; }

TEST_P(DoubleToStringCases, Formats) {
  EXPECT_EQ(DoubleToString(GetParam().value, GetParam().decimals), GetParam().expected);
}

// Zero decimals asks for six significant digits, not for a whole number: 1/3 gives 0.333333.
// -0.125 is an exact tie in binary and goes to the even digit, -0.12.
INSTANTIATE_TEST_SUITE_P(StringFunctions, DoubleToStringCases, ::testing::Values(
    DoubleCase{2.5, 0, "2.5"}, DoubleCase{1.0 / 3.0, 0, "0.333333"}, DoubleCase{2.5, 3, "2.500"},
    DoubleCase{10, 0, "10"}, DoubleCase{3.14159265, 0, "3.14159"}, DoubleCase{1e20, 0, "1e+20"},
    DoubleCase{-0.125, 2, "-0.12"}));

TEST(StringFunctions, NumbersFromText) {
  EXPECT_EQ(StringToInt(std::string("42x")), 42);
  EXPECT_EQ(StringToInt("-7"), -7);
  EXPECT_EQ(StringToInt("abc"), 0);
  EXPECT_EQ(StringToLong(std::string("123456")), 123456);
  EXPECT_EQ(StringToLong(static_cast<const char*>(nullptr)), 0);
  // The prefix picks the base: 0x1A is 16 + 10 = 26, and a leading 0 means octal.
  EXPECT_EQ(StringToLongAnyBase(std::string("0x1A")), 26);
  EXPECT_EQ(StringToLongAnyBase("010"), 8);
  EXPECT_EQ(StringToLongAnyBase("19"), 19);
  EXPECT_EQ(StringToDouble(std::string("2.5abc")), 2.5);
  EXPECT_EQ(StringToDouble("  -1e3"), -1000.0);
  EXPECT_EQ(StringToDouble("abc"), 0.0);
  EXPECT_EQ(StringToDouble(""), 0.0);
}

TEST(StringFunctions, TextFromNumbers) {
  EXPECT_EQ(IntToString(-12), "-12");
  EXPECT_EQ(LongToString(2147483647), "2147483647");
  EXPECT_EQ(UIntToString(4294967295u), "4294967295");
  EXPECT_EQ(Int64ToString(-9000000000LL), "-9000000000");
  EXPECT_EQ(IntToHex(255, 4), "00ff");
  EXPECT_EQ(IntToHex(255, 0), "ff");
  EXPECT_EQ(IntToHex(0x1abc, 2), "1abc");
  EXPECT_EQ(PointerToString(reinterpret_cast<const void*>(0x1234)), "0x1234");
}

TEST(StringFunctions, ReplaceTrimAndCase) {
  // Replaced text is not searched again, or this would never end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("a-b-c", "-", ""), "abc");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(Trim("  x y  ", " "), "x y");
  EXPECT_EQ(Trim("   ", " "), "");
  EXPECT_EQ(Trim("\t-x-\n", "\t\n-"), "x");
  std::string text = "MiXeD 1";
  ToLowerInPlace(text);
  EXPECT_EQ(text, "mixed 1");
  ToUpperInPlace(text);
  EXPECT_EQ(text, "MIXED 1");
}

TEST(StringFunctions, CopyToCStringTerminates) {
  // The caller owns the copy and must release it with free, not delete.
  char* copy = CopyToCString("abcdef", 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  std::free(copy);
}

TEST(StringFunctions, ScaleBytes) {
  // The unit's last digit counts the divisions, by 1024 or, from 100 up, by 1000: 3145728 / 1024 /
  // 1024 = 3.
  EXPECT_DOUBLE_EQ(ScaleBytes(3145728, 2), 3.0);
  EXPECT_DOUBLE_EQ(ScaleBytes(3000000, 102), 3.0);
  EXPECT_DOUBLE_EQ(ScaleBytes(2048, 1), 2.0);
  EXPECT_DOUBLE_EQ(ScaleBytes(1500, 101), 1.5);
  EXPECT_DOUBLE_EQ(ScaleBytes(77, 0), 77.0);
}
}  // namespace
