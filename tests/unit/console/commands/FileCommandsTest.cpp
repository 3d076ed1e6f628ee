// Console commands save, load, reload and maps on a world of the map file's size, in a scratch folder.
#include <regex>

#include "CommandsWorld.h"

namespace tn::test {
namespace {

// This fixture enlarges the small world of its base class to the default map size. The scratch
// folder is a member, so it is in place before SetUp and lasts until the test is over; relative
// paths such as "data/maps" stay inside it.
class FileCommands : public CommandsWorld {
 protected:
  void SetUp() override {
    CommandsWorld::SetUp();
    map->resize(Map::DefaultWidth, Map::DefaultHeight);
    // The water grid is allocated from the map, so the map must already have its new size.
    ca->allocate(*map);
    // This path lies outside "data/maps", which is why the listing shows it in full, while a map
    // inside that folder appears by its bare name.
    map->currentPath = "data/game.map";
  }
  // Stone on one tile and water taken from the reservoir into one cell.
  void buildWorld() {
    map->setTile(10, 100, TileStone, 0);
    // The 0.75 placed in the cell is first taken out of the reservoir, which keeps the total
    // amount of water unchanged.
    ca->core.addToReservoir(-0.75);
    setMass(300, 700, 0.75f);
    // The arrays are indexed by row and then column, the reverse of setMass(x, y). Both flag
    // buffers and the chunk state are set by hand to match the mass written directly into the
    // cell.
    CoreOf(ca->core).wetFlags[700][300] = 1;
    CoreOf(ca->core).wetFlagsNext[700][300] = 1;
    CoreOf(ca->core).chunkActivity.state[size_t(ca->core.chunks().indexOfCell(300, 700))] = 1;
  }
  // Comparing the float exactly is fine here, because 0.75 has an exact binary form and must come
  // back bit for bit.
  bool worldIsBack() { return map->tileAt(10, 100, 0) == TileStone && CoreOf(ca->core).cellMass[700][300] == 0.75f; }

  ScopedWorkingDirectory dir_{"tn-files"};
};

TEST_F(FileCommands, SaveLoadAndReloadRoundTripAWorldWithWater) {
  buildWorld();
  EXPECT_EQ(run("maps"), "Current map: data/game.map (not saved yet)\nNo saved maps\n");
  EXPECT_EQ(run("save first"), "'first' saved\n");
  EXPECT_EQ(map->currentPath, "data/maps/first.map");
  EXPECT_TRUE(std::filesystem::is_regular_file("data/maps/first.map"));

  EXPECT_EQ(run("clear all"), "Cleared the map, all water is back in the reservoir\n");
  EXPECT_FALSE(worldIsBack());
  EXPECT_EQ(run("reload"), "'first' reloaded\n");
  EXPECT_TRUE(worldIsBack());
  // "clear all" had put the 0.75 back into the reservoir. If reload restored the cells but not the
  // books, the total would be 0.75 too high.
  EXPECT_DOUBLE_EQ(ca->core.books().reservoirTotal(), tn::WaterBooks::StartReservoir - 0.75);

  EXPECT_EQ(run("save second"), "'second' saved\n");
  run("clear all");
  EXPECT_EQ(run("load first"), "'first' loaded\n");
  EXPECT_TRUE(worldIsBack());
  EXPECT_EQ(map->currentPath, "data/maps/first.map");

  const std::string listing = run("maps");
  // The leading date belongs to both alternatives, so either order of the two maps matches. In
  // both of them the "(current)" mark must stand at "first", the map loaded last.
  const std::regex expected(
      "Current map: first\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  (second  0\\.\\d MB\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  first  0\\.\\d MB  \\(current\\)|first  0\\.\\d MB  \\(current\\)\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  second  0\\.\\d MB)\n");
  EXPECT_TRUE(std::regex_match(listing, expected)) << listing;

  EXPECT_EQ(run("save"), "'first' saved\n") << "the bare command saves the current map";
}

TEST_F(FileCommands, AMapWhoseWaterStateCannotBeReadSaysSo) {
  buildWorld();
  ASSERT_EQ(run("save broken"), "'broken' saved\n");
  std::vector<uint8_t> blob;
  ca->writeState(blob);
  blob.push_back(1);  // a byte after the last section: the state is refused
  // The map is written directly with the lengthened state, replacing the good file. Tiles and
  // water are separate parts of it, so the tiles can still load.
  ASSERT_TRUE(map->save("data/maps/broken.map", blob));

  EXPECT_EQ(run("load broken"),
            "'broken' loaded, but its water state could not be read: the water world starts empty (see the log)\n");
  EXPECT_EQ(map->tileAt(10, 100, 0), TileStone);
  // The cell still held 0.75 in memory before the load. Finding 0 shows that a refused state
  // empties the water instead of leaving the old world's water among the new tiles.
  EXPECT_EQ(CoreOf(ca->core).cellMass[700][300], 0.0f);
  EXPECT_EQ(run("reload"),
            "'broken' reloaded, but its water state could not be read: the water world starts empty (see the log)\n");
}

}  // namespace
}  // namespace tn::test
