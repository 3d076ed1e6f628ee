// The map's name in the window title for maps given by name and by path.
#include <gtest/gtest.h>

#include "engine/WindowTitle.h"

namespace {
// Turns map paths into title names, given a program folder and a start folder. Paths under either
// are shortened first, and a map in data/maps then shows without folder and extension.
struct TitleCase {
  const char* path;
  const char* name;
};

class WindowTitleName : public ::testing::TestWithParam<TitleCase> {};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.path; }

// The program folder ends in a slash and the start folder does not, so both forms are covered.
TEST_P(WindowTitleName, IsTheDisplayNameOfThePathInsideTheProgramOrStartFolder) {
  EXPECT_EQ(MapTitleName(GetParam().path, "/opt/tarnvel/build/", "/home/user/work"), GetParam().name);
}

// Folders match only at a path boundary: '/opt/tarnvel/buildings/x.map' begins like
// '/opt/tarnvel/build' yet stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowTitleName,
    ::testing::Values(TitleCase{"data/game.map", "data/game.map"}, TitleCase{"data/maps/tal.map", "tal"},
                      // --load data/maps/tal.map started in the program's folder, and from the start folder
                      TitleCase{"/opt/tarnvel/build/data/maps/tal.map", "tal"},
                      TitleCase{"/opt/tarnvel/build/data/game.map", "data/game.map"},
                      TitleCase{"/home/user/work/data/maps/tal.map", "tal"},
                      TitleCase{"/home/user/work/spring.map", "spring.map"},
                      TitleCase{"/home/user/work/maps/../data/maps/see.map", "see"},
                      TitleCase{"/tmp/elsewhere/world.map", "/tmp/elsewhere/world.map"},
                      TitleCase{"/opt/tarnvel/buildings/x.map", "/opt/tarnvel/buildings/x.map"}));

TEST(WindowTitle, WithoutFoldersTheDisplayNameOfThePath) {
  // With no folder to cut, the absolute path stays whole, though it contains data/maps.
  EXPECT_EQ(MapTitleName("/opt/x/data/maps/tal.map", "", ""), "/opt/x/data/maps/tal.map");
  EXPECT_EQ(MapTitleName("data/maps/tal.map", "", ""), "tal");
}
}  // namespace
