// Console line editing: Backspace removes whole UTF-8 characters; the console key's caret is dropped.
#include <gtest/gtest.h>

#include "ParamText.h"
#include "engine/ConsoleLine.h"
#include "engine/TimeLapse.h"

namespace {
// Runs three tables of console behaviour: deleting the last character of a line, dropping carets
// and backticks from the front of typed text, and stepping the time-lapse factor along its ladder.
struct BackspaceCase {
  std::string line;
  std::string after;
};

class Backspace : public ::testing::TestWithParam<BackspaceCase> {};
void PrintTo(const BackspaceCase& c, std::ostream* out) { *out << tn::test::Quoted(c.line); }

TEST_P(Backspace, RemovesTheLastCharacter) {
  std::string line = GetParam().line;
  // The line is edited in place, so the test works on a copy of the constant parameter.
  RemoveLastCharacter(line);
  EXPECT_EQ(line, GetParam().after);
}

// The euro sign loses three bytes at once and the emoji four, while a stray byte after a complete
// character goes alone and leaves that character intact.
INSTANTIATE_TEST_SUITE_P(
    Table, Backspace,
    ::testing::Values(BackspaceCase{"", ""}, BackspaceCase{"ab", "a"}, BackspaceCase{"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC"},
                      BackspaceCase{"x\xE2\x82\xAC", "x"}, BackspaceCase{"\xF0\x9F\x98\x80", ""},
                      // Bytes that are no character of their own go one at a time.
                      BackspaceCase{"a\x80", "a"}, BackspaceCase{"a\xC3", "a"}, BackspaceCase{"\xC3\xA9\xA9", "\xC3\xA9"},
                      BackspaceCase{"\x80\x80\x80\x80", "\x80\x80\x80"}));

TEST(ConsoleKeyText, LeadingCaretsAndBackticksAreDropped) {
  EXPECT_EQ(WithoutLeadingCarets("^^a"), "a");
  // Only the leading run is dropped; the caret after x stays.
  EXPECT_EQ(WithoutLeadingCarets("`^x^"), "x^");
  EXPECT_EQ(WithoutLeadingCarets("^"), "");
  EXPECT_EQ(WithoutLeadingCarets("b"), "b");
}

struct RungCase {
  double step;
  int direction;
  double next;
};

class TimeLapseLadder : public ::testing::TestWithParam<RungCase> {};
void PrintTo(const RungCase& c, std::ostream* out) {
  *out << "x" << c.step << (c.direction > 0 ? " up" : c.direction < 0 ? " down" : " no direction");
}

TEST_P(TimeLapseLadder, MovesToTheNeighbouringRung) {
  EXPECT_EQ(TimeLapseRung(GetParam().step, GetParam().direction), GetParam().next);
}

// A step between rungs moves to the nearest one in its direction: 3 goes up to 5 or down to 2.
// Going down from 1 or up from 1000 changes nothing, and direction 0 returns to 1.
INSTANTIATE_TEST_SUITE_P(Table, TimeLapseLadder,
                         ::testing::Values(RungCase{1, 1, 2}, RungCase{2, 1, 5}, RungCase{3, 1, 5}, RungCase{3, -1, 2},
                                           RungCase{1000, 1, 1000}, RungCase{1, -1, 1}, RungCase{500, 0, 1},
                                           RungCase{200, -1, 100}, RungCase{2000, -1, 1000}));
}  // namespace
