// UTF-8 and UTF-16 conversion, surrogate pairs and the errors for invalid input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utf8cpp/utf8.h>

#include "util/Unicode.h"

namespace {
// Converts text in both directions and checks that malformed input raises the matching utfcpp
// exception. Valid text must survive the round trip; bad UTF-16 comes from a table of cases naming
// the unit to be reported, and bad UTF-8 is tried one kind of fault at a time.
TEST(Unicode, RoundTripWithSurrogatePairs) {
  const std::string utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, a-umlaut, euro, emoji
  // The emoji is U+1F600: less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D give 0xD83D
  // and lower ten 0x200 give 0xDE00.
  const std::u16string utf16 = {u'a', 0x00E4, 0x20AC, 0xD83D, 0xDE00};
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Utf8ToUtf16(""), u"");
}

struct Utf16Error {
  std::u16string text;
  uint16_t unit;
};

class InvalidUtf16 : public ::testing::TestWithParam<Utf16Error> {};
void PrintTo(const Utf16Error& c, std::ostream* out) {
  for (std::size_t i = 0; i < c.text.size(); ++i) {
    // "U+" with four digits and the terminator takes seven of the eight bytes.
    char unit[8];
    std::snprintf(unit, sizeof unit, "U+%04X", unsigned(c.text[i]));
    *out << (i ? " " : "") << unit;
  }
}

TEST_P(InvalidUtf16, NamesTheOffendingUnit) {
  try {
    Utf16ToUtf8(GetParam().text);
    FAIL() << "no exception";
  } catch (const utf8::invalid_utf16& error) {
    EXPECT_STREQ(error.what(), "Invalid UTF-16");
    EXPECT_EQ(error.utf16_word(), GetParam().unit);
  }
}

INSTANTIATE_TEST_SUITE_P(Unicode, InvalidUtf16, ::testing::Values(
    Utf16Error{{u'x', 0xD800}, 0xD800},           // lead surrogate at the end
    Utf16Error{{0xD83D, u'A'}, u'A'},            // lead surrogate followed by no trail
    Utf16Error{{0xDC00, u'y'}, 0xDC00}));        // trail surrogate alone

TEST(Unicode, InvalidUtf8RaisesUtfcppErrors) {
  try {
    Utf8ToUtf16("ok\xFF");
    FAIL() << "no exception";
  } catch (const utf8::invalid_utf8& error) {
    EXPECT_STREQ(error.what(), "Invalid UTF-8");
    EXPECT_EQ(error.utf8_octet(), 0xFF);
  }
  EXPECT_THROW(Utf8ToUtf16("\x80"), utf8::invalid_utf8);
  try {
    // 0xC3 announces a two-byte sequence, but the text ends first.
    Utf8ToUtf16("\xC3");
    FAIL() << "no exception";
  } catch (const utf8::not_enough_room& error) {
    EXPECT_STREQ(error.what(), "Not enough space");
  }
  try {
    // Well-formed as three bytes, but they decode to 0xD800, a surrogate, which UTF-8 may not
    // hold.
    Utf8ToUtf16("\xED\xA0\x80");
    FAIL() << "no exception";
  } catch (const utf8::invalid_code_point& error) {
    EXPECT_STREQ(error.what(), "Invalid code point");
  }
}
}  // namespace
