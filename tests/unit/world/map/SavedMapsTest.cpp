// Map names and paths, and the list of saved maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "world/map/SavedMaps.h"

namespace fs = std::filesystem;

// Checks the conversion between map names and paths with tables, then lists saved maps from real
// files. The listing tests work with relative paths inside a temporary working directory that the
// fixture enters before each body. writeAged sets file times explicitly, so the expected order
// doesn't depend on how fast the files are created.
TEST(MapNames, PathFromName) {
  // A slash, a backslash or a .map ending makes the text a path that passes unchanged. A bare
  // ".map" has nothing before the ending and counts as a name, giving data/maps/.map.map.
  const std::pair<std::string, std::string> cases[] = {
      {"Teich", "data/maps/Teich.map"},
      {"Teich.map", "Teich.map"},
      {"x/y", "x/y"},
      {"x\\y", "x\\y"},
      {"", ""},
      {".map", "data/maps/.map.map"},
      {"a.map2", "data/maps/a.map2.map"},
      {"Mein Teich", "data/maps/Mein Teich.map"},
      {"data/game.map", "data/game.map"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(MapPathFromName(name), path) << name;
}

TEST(MapNames, DisplayName) {
  // Only files directly in data/maps with a name before .map are shortened; other paths come back
  // whole.
  const std::pair<std::string, std::string> cases[] = {
      {"data/maps/Teich.map", "Teich"},
      {"data/maps/a/b.map", "data/maps/a/b.map"},
      {"data/maps/.map", "data/maps/.map"},
      {"data/maps/x.map", "x"},
      {"data/game.map", "data/game.map"},
      {"data/maps/Teich.txt", "data/maps/Teich.txt"},
      {"other/maps/Teich.map", "other/maps/Teich.map"},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(MapDisplayName(path), name) << path;
}

namespace {
// Runs a test inside a fresh working directory.
class SavedMapsTest : public ::testing::Test {
 protected:
  static void writeAged(const std::string& path, size_t size, int minutesAgo) {
    // The temporary stream closes here, before the time is set; a later flush would replace that
    // time with the present.
    std::ofstream(path, std::ios::binary) << std::string(size, 'm');
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
  }
  tn::test::ScopedWorkingDirectory inside_{"tn-savedmaps"};
};
}  // namespace

TEST_F(SavedMapsTest, NoDataFolderGivesAnEmptyList) { EXPECT_TRUE(ListSavedMaps().empty()); }

TEST_F(SavedMapsTest, NewestFirstOnlyMapFiles) {
  // A folder with a map's ending must not be listed.
  fs::create_directories("data/maps/sub.map");
  writeAged("data/game.map", 10, 30);
  writeAged("data/maps/Teich.map", 20, 5);
  writeAged("data/maps/Alt.map", 30, 60);
  writeAged("data/maps/readme.txt", 5, 1);
  writeAged("data/maps/Neu.map", 40, 2);
  // Link targets are resolved from the link's own folder, so no data/maps/ prefix belongs here.
  fs::create_symlink("Teich.map", "data/maps/Link.map");
  fs::create_symlink("missing.map", "data/maps/Broken.map");

  std::vector<SavedMapEntry> list = ListSavedMaps();
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry.displayName);
  // Neu, Teich, Link, data/game.map and Alt. The folder, the text file and the link without a
  // target are left out.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(names[0], "Neu");
  // The link shares Teich's time: the two follow in either order.
  EXPECT_TRUE((names[1] == "Teich" && names[2] == "Link") || (names[1] == "Link" && names[2] == "Teich"));
  EXPECT_EQ(names[3], "data/game.map");
  EXPECT_EQ(names[4], "Alt");
  EXPECT_EQ(list[0].path, "data/maps/Neu.map");
  EXPECT_EQ(list[0].size, 40);
  EXPECT_EQ(list[3].path, "data/game.map");
  EXPECT_EQ(list[3].size, 10);
  EXPECT_GT(list[0].modified, list[3].modified);
}

TEST_F(SavedMapsTest, GameMapFirstWhenNewest) {
  fs::create_directories("data/maps");
  writeAged("data/maps/Teich.map", 1, 10);
  writeAged("data/game.map", 1, 0);
  std::vector<SavedMapEntry> list = ListSavedMaps();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, "data/game.map");
}

TEST_F(SavedMapsTest, FileExists) {
  fs::create_directories("data/maps");
  writeAged("data/maps/Teich.map", 1, 0);
  EXPECT_TRUE(MapFileExists("data/maps/Teich.map"));
  EXPECT_FALSE(MapFileExists("data/maps"));
  EXPECT_FALSE(MapFileExists("data/maps/Nein.map"));
  EXPECT_FALSE(MapFileExists(""));
}
