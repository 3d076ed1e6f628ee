// Word forms of the "dirt" command, lenient numbers and the refused tile numbers and amounts.
#include <gtest/gtest.h>

#include <sstream>

#include "world/dirt/DirtCommand.h"

using namespace tn;

namespace {
// Feeds typed command lines, split at whitespace, to the parser and checks the form it picks and
// the numbers it reads. No world is needed: the parser gets only the words and the map's size in
// cells. The last test covers the size classes that sort dirt totals by powers of ten.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
// A map of 160 x 80 cells has 20 x 10 tiles of 8 cells, so 19:9 is the last tile that "add"
// accepts.
DirtCommandForm FormOf(const std::string& line) { return ParseDirtCommand(Words(line), 160, 80).form; }
}  // namespace

TEST(DirtCommandParse, Forms) {
  // The large tile numbers guard against wrapping: 4294967296 is 2^32 and would become 0 in 32
  // bits, and 536870912 times 8 cells is 2^32 again. An area takes the full int range, but one
  // step beyond it gives the general usage. Amounts end at 1e6.
  const std::pair<const char*, DirtCommandForm> cases[] = {
      {"dirt", DirtCommandForm::Report},
      {"dirt chunks", DirtCommandForm::Chunks},
      {"dirt clear", DirtCommandForm::Clear},
      {"dirt add mud 1 2 0.5", DirtCommandForm::Add},
      {"dirt area 0 0 3 3", DirtCommandForm::Area},
      {"dirt foo", DirtCommandForm::Usage},
      {"dirt add", DirtCommandForm::Usage},
      {"dirt area 1 2 3", DirtCommandForm::Usage},
      {"dirt clear now", DirtCommandForm::Usage},
      {"dirt Clear", DirtCommandForm::Usage},
      {"dirt move mud 1 2 3", DirtCommandForm::Usage},
      {"dirt add algae 10 9 0", DirtCommandForm::AddUsage},
      {"dirt add sand 1 1 1", DirtCommandForm::AddUsage},
      {"dirt add mud -1 0 1", DirtCommandForm::AddUsage},
      {"dirt add mud 19 9 1", DirtCommandForm::Add},
      {"dirt add mud 20 9 1", DirtCommandForm::AddUsage},
      {"dirt add mud 19 10 1", DirtCommandForm::AddUsage},
      {"dirt add mud 4294967296 0 1", DirtCommandForm::AddUsage},
      {"dirt add mud 536870912 0 1", DirtCommandForm::AddUsage},
      {"dirt add mud 0 99999999999999999999999 1", DirtCommandForm::AddUsage},
      {"dirt add mud 0 0 nan", DirtCommandForm::AddUsage},
      {"dirt add mud 0 0 inf", DirtCommandForm::AddUsage},
      {"dirt add mud 0 0 1e400", DirtCommandForm::AddUsage},
      {"dirt add mud 0 0 1e7", DirtCommandForm::AddUsage},
      {"dirt add mud 0 0 1e6", DirtCommandForm::Add},
      {"dirt add mud 0 0 abc", DirtCommandForm::AddUsage},
      {"dirt area 0 0 2147483647 -2147483648", DirtCommandForm::Area},
      {"dirt area 0 0 2147483648 1", DirtCommandForm::Usage},
      {"dirt area -99999999999 0 1 1", DirtCommandForm::Usage},
  };
  for (const auto& [line, form] : cases) EXPECT_EQ(FormOf(line), form) << line;
}

// Only the leading number of a word counts: "3x" is 3, "+2junk" is 2, and "x" without digits is 0.
TEST(DirtCommandParse, LenientNumbers) {
  const DirtCommandRequest add = ParseDirtCommand(Words("dirt add nutrient 3x +2junk 0.25kg"), 160, 80);
  EXPECT_EQ(add.form, DirtCommandForm::Add);
  EXPECT_EQ(add.layer, 2);
  EXPECT_EQ(add.tx, 3);
  EXPECT_EQ(add.ty, 2);
  EXPECT_EQ(add.amount, 0.25);
  const DirtCommandRequest area = ParseDirtCommand(Words("dirt area x -5 7 -0"), 160, 80);
  EXPECT_EQ(area.form, DirtCommandForm::Area);
  EXPECT_EQ(area.tx, 0);
  EXPECT_EQ(area.ty, -5);
  EXPECT_EQ(area.tx1, 7);
  EXPECT_EQ(area.ty1, 0);
}

// Class 0 holds everything from 1 upwards and each further class is a power of ten smaller: 0.5 is
// class 1, 0.05 class 2. Zero shares the last class, 12, with the tiniest totals.
TEST(DirtCommandParse, SizeClasses) {
  EXPECT_EQ(DirtSizeClass(3.0), 0);
  EXPECT_EQ(DirtSizeClass(0.5), 1);
  EXPECT_EQ(DirtSizeClass(0.05), 2);
  EXPECT_EQ(DirtSizeClass(1e-13), 12);
  EXPECT_EQ(DirtSizeClass(0.0), 12);
  EXPECT_EQ(DirtSizeClass(5e12), 0);
}
