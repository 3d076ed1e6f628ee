// Console commands set, clear, load, save, maps and reload: exact replies and what they change.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CommandsWorld.h"

namespace tn::test {
namespace {

using MapCommands = CommandsWorld;

// All rows run on one world and must leave it unchanged, which the loop over the layers confirms
// at the end. Forms that are not recognised, including the one with two spaces after "set", are
// expected to answer with nothing at all.
TEST_F(MapCommands, RepliesOfSetAndClear) {
  // Several numbers are chosen to become valid if they were cut to fewer bits: layer 256 would
  // turn into 0, tile 65559 into 23, and position 4294967296 into 0. They must be limited or
  // refused instead. The row "3 10 12 15" also fixes the order of checks: position 10:12 is
  // outside the map, yet the reply is about the free tile slot.
  const Reply cases[] = {
      {"set console 101", "value too high\n"},
      {"set console 0", "value too low\n"},
      {"set c words", "value too low\n"},
      {"set  console 20", ""},
      {"set 1 2 3", ""},
      {"set raster maybe", ""},
      {"set field 3 10 12 15", "Tile 15 is a free slot (tiles 7-22 are not used)\n"},
      {"set field 1 1 7", "Tile 7 is a free slot (tiles 7-22 are not used)\n"},
      {"set field 1 1 22", "Tile 22 is a free slot (tiles 7-22 are not used)\n"},
      {"set field 5 1 2 23", "Invalid layer (valid: 0-3)\n"},
      {"set field -1 1 2 23", "Invalid layer (valid: 0-3)\n"},
      {"set field 256 1 2 23", "Invalid layer (valid: 0-3)\n"},
      {"set field 0 1 2 -1", "Invalid tile -1 (valid: 0-65535)\n"},
      {"set field 0 1 2 65536", "Invalid tile 65536 (valid: 0-65535)\n"},
      {"set field 0 1 2 65559", "Invalid tile 65559 (valid: 0-65535)\n"},
      {"set field 0 1 2 3 4 5", "Missing parameter for field-command\n"},
      // The map is 8 x 6 tiles: positions beyond it in either direction, also past the 32-bit range.
      {"set f 0 99 99 23", "Invalid position 99:99 (valid: 0-7:0-5)\n"},
      {"set field 0 8 0 23", "Invalid position 8:0 (valid: 0-7:0-5)\n"},
      {"set field 0 0 6 23", "Invalid position 0:6 (valid: 0-7:0-5)\n"},
      {"set field 0 -1 0 23", "Invalid position -1:0 (valid: 0-7:0-5)\n"},
      {"set field 0 0 -1 23", "Invalid position 0:-1 (valid: 0-7:0-5)\n"},
      {"set field 1 -1 2", "Invalid position 1:-1 (valid: 0-7:0-5)\n"},
      {"set field 0 99999999999 0 23", "Invalid position 2147483647:0 (valid: 0-7:0-5)\n"},
      {"set field 0 0 -99999999999 23", "Invalid position 0:-2147483648 (valid: 0-7:0-5)\n"},
      {"set field 0 4294967296 0 23", "Invalid position 2147483647:0 (valid: 0-7:0-5)\n"},
      {"set field 0 99 99 2 7", "Invalid position 99:99 (valid: 0-7:0-5)\n"},
      {"clear layer 4", "Invalid layer (valid: 0-3)\n"},
      {"clear layer -1", "Invalid layer (valid: 0-3)\n"},
      {"clear ca 7", "Invalid CA (valid: 0-1)\n"},
      {"clear ca -1", "Invalid CA (valid: 0-1)\n"},
      {"clear", ""},
      {"clear everything", ""},
      {"clear layer", ""},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  for (int layer = 0; layer < Map::LayerCount; ++layer) {
    for (const uint16_t kind : map->layers[layer]) EXPECT_EQ(kind, TileEmpty) << "refused forms placed nothing";
  }
}

// Numbers above the free slots are accepted even when no tile has that number, up to 65535, the
// largest value that the 16-bit layers hold.
TEST_F(MapCommands, AKindBeyondTheTileSetIsPlacedAsAMapFileKeepsIt) {
  const Reply cases[] = {
      {"set field 0 1 2 42", "Setting tile 42 on layer 0 of position 1:2\n"},
      {"set field 3 4 5 65535", "Setting tile 65535 on layer 3 of position 4:5\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  EXPECT_EQ(map->tileAt(1, 2, 0), 42);
  EXPECT_EQ(map->tileAt(4, 5, 3), 65535);
  // A tile covers 8 x 8 cells, so tile 1:2 starts at cell 8/16.
  EXPECT_EQ(map->cellKind[map->cellIndex(8, 16)], 0) << "no shape: its cells stay open";
}

// 20 is an ordinary value and 100 the upper limit, since 101 is refused in the table of refusals.
// "c" is accepted as a short form of "console".
TEST_F(MapCommands, ConsoleHeightChangesOnlyTheRunningParser) {
  EXPECT_EQ(run("set console 20"), "Setting console-height to 20 lines\n");
  EXPECT_EQ(parser.console().height(), 20);
  EXPECT_EQ(run("set c 100"), "Setting console-height to 100 lines\n");
  EXPECT_EQ(parser.console().height(), 100);
}

// The reply names the resulting state, not a change: "on" given twice answers the same both times.
// "swap" inverts the current state, so the order of the commands matters here.
TEST_F(MapCommands, GridSwitchesReportEveryChange) {
  EXPECT_EQ(run("set raster on"), "Raster switched on\n");
  EXPECT_EQ(run("set r on"), "Raster switched on\n");
  EXPECT_TRUE(engine->switches.showGrid);
  EXPECT_EQ(run("set raster swap"), "Raster switched off\n");
  EXPECT_FALSE(engine->switches.showGrid);
  EXPECT_EQ(run("set cr swap"), "CRaster switched on\n");
  EXPECT_EQ(run("set craster off"), "CRaster switched off\n");
  EXPECT_FALSE(engine->switches.showCellGrid);
}

TEST_F(MapCommands, SetFieldPlacesStoneAndSpringOnTheirLayers) {
  // The form with three numbers has no layer and takes this global one, so "set f 4 1 26" lands on
  // layer 2. The form with four numbers names its own layer and ignores the global.
  g_currentLayer = 2;
  EXPECT_EQ(run("set field 0 2 3 23"), "Setting tile 23 on layer 0 of position 2:3\n");
  EXPECT_EQ(run("set f 4 1 26"), "Setting tile 26 on layer 2 of position 4:1\n");
  // The map's corners are inside it.
  EXPECT_EQ(run("set field 1 0 0 25"), "Setting tile 25 on layer 1 of position 0:0\n");
  EXPECT_EQ(run("set field 1 7 5 25"), "Setting tile 25 on layer 1 of position 7:5\n");
  // The layer is a global that outlives the test, so it is set to 0 again for tests that run later
  // in the same process.
  g_currentLayer = 0;
  EXPECT_EQ(map->tileAt(2, 3, 0), TileStone);
  EXPECT_EQ(map->tileAt(4, 1, 2), TileSpring);
  EXPECT_EQ(map->tileAt(0, 0, 1), TileEarth);
  EXPECT_EQ(map->tileAt(7, 5, 1), TileEarth);
  // Tile 2:3 starts at cell column 16 and row 24, and the array takes the row first. Placing a
  // tile must update the water grid as well as the map.
  EXPECT_EQ(CoreOf(ca->core).cellKind[3 * 8][2 * 8], 1) << "the stone's cells are solid";
}

// Two neighbouring tiles on different layers show both sides: the cells of the cleared stone open,
// while those of the earth on layer 1 stay solid. Cells 8/8 and 16/8 are the first cells of tiles
// 1:1 and 2:1.
TEST_F(MapCommands, ClearLayerRemovesItsTilesOnly) {
  map->setTile(1, 1, TileStone, 0);
  map->setTile(2, 1, TileEarth, 1);
  EXPECT_EQ(run("clear layer 0"), "Clearing layer 0\n");
  EXPECT_EQ(map->tileAt(1, 1, 0), TileEmpty);
  EXPECT_EQ(map->tileAt(2, 1, 1), TileEarth);
  EXPECT_EQ(CoreOf(ca->core).cellKind[8][8], 0);
  EXPECT_EQ(CoreOf(ca->core).cellKind[8][16], 1);
}

TEST_F(MapCommands, ClearAllAndClearWaterGiveTheWaterBackToTheReservoir) {
  map->setTile(1, 1, TileStone, 3);
  setMass(20, 30, 0.75f);
  // The total is read after the water was placed. setMass does not draw on the reservoir, so
  // clearing adds the full 0.75.
  const double before = ca->core.books().reservoirTotal();
  EXPECT_EQ(run("clear ca 1"), "Clearing CA 1\n");
  EXPECT_EQ(CoreOf(ca->core).cellMass[30][20], 0.0f);
  EXPECT_DOUBLE_EQ(ca->core.books().reservoirTotal(), before + 0.75);
  EXPECT_EQ(map->tileAt(1, 1, 3), TileStone) << "clear ca 1 keeps the tiles";

  setMass(21, 30, 0.5f);
  EXPECT_EQ(run("clear all"), "Cleared the map, all water is back in the reservoir\n");
  EXPECT_EQ(map->tileAt(1, 1, 3), TileEmpty);
  EXPECT_EQ(CoreOf(ca->core).cellKind[8][8], 0);
  EXPECT_EQ(CoreOf(ca->core).cellMass[30][21], 0.0f);
  // The 1.25 is the 0.75 from "clear ca 1" plus the 0.5 placed afterwards. Water already given
  // back must not be counted a second time.
  EXPECT_DOUBLE_EQ(ca->core.books().reservoirTotal(), before + 1.25);
}

TEST_F(MapCommands, ClearCellKindsRebuildsThemFromTheTiles) {
  map->setTile(1, 1, TileStone, 0);
  // Kind 2 is written by hand into a cell without a tile. The command must remove it and still
  // keep kind 1 at cell 8/8 under the stone, so blanking the whole array would not pass.
  CoreOf(ca->core).cellKind[0][0] = 2;
  EXPECT_EQ(run("clear ca 0"), "Clearing CA 0\n");
  EXPECT_EQ(CoreOf(ca->core).cellKind[0][0], 0);
  EXPECT_EQ(CoreOf(ca->core).cellKind[8][8], 1);
}

// A bare name is completed to "data/maps/<name>.map", while "other/place.map" is used as given.
// load and save refuse a second word, but reload ignores it. The rows without a name fall back on
// the current path, which names a file that does not exist.
TEST_F(MapCommands, FileCommandsRefuseWrongFormsAndMissingMaps) {
  ScopedWorkingDirectory dir("tn-commands");
  map->currentPath = "data/maps/unsaved.map";
  const Reply cases[] = {
      {"load a b", "Invalid syntax: load [name]\n"},
      {"save a b", "Invalid syntax: save [name]\n"},
      {"load nothere", "Map 'data/maps/nothere.map' not found (see 'maps')\n"},
      {"load other/place.map", "Map 'other/place.map' not found (see 'maps')\n"},
      {"load", "Map 'data/maps/unsaved.map' not found (see 'maps')\n"},
      {"reload", "'unsaved' is not saved yet\n"},
      {"reload now", "'unsaved' is not saved yet\n"},
      {"maps", "Current map: unsaved (not saved yet)\nNo saved maps\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
  // A folder where a map would be is no map file: not found, and never opened.
  std::filesystem::create_directories("data/maps/room.map");
  // Existence alone is not enough for a map: "room.map" exists, but it is a folder.
  EXPECT_EQ(run("load room"), "Map 'data/maps/room.map' not found (see 'maps')\n");
  map->currentPath = "data/maps/room.map";
  EXPECT_EQ(run("reload"), "'room' is not saved yet\n");
}

// File names may hold line breaks, and printed raw they would forge extra lines in the listing.
// Each such byte has to appear as \x and two hex digits instead.
TEST_F(MapCommands, ANameReadFromDiskStaysOnItsLine) {
  ScopedWorkingDirectory dir("tn-commands");
  std::filesystem::create_directories("data/maps");
  map->currentPath = "data/maps/here\rnow.map";
  for (const char* name : {"nl\nforged line", "cr\rforged", "plain"})
    std::ofstream(std::string("data/maps/") + name + ".map") << "not read by the listing";
  const std::string maps = run("maps");
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix
  // without searching the rest of the text.
  EXPECT_EQ(maps.rfind("Current map: here\\x0dnow (not saved yet)\n", 0), 0u) << maps;
  EXPECT_NE(maps.find("  nl\\x0aforged line  "), std::string::npos) << maps;
  EXPECT_NE(maps.find("  cr\\x0dforged  "), std::string::npos) << maps;
  EXPECT_NE(maps.find("  plain  "), std::string::npos) << maps;
  // Four line ends are one for the current map and one for each of the three files. A name printed
  // with its raw newline would make it five.
  EXPECT_EQ(std::count(maps.begin(), maps.end(), '\n'), 4) << maps;
  EXPECT_EQ(maps.find('\r'), std::string::npos) << maps;
  const Reply cases[] = {
      {"reload", "'here\\x0dnow' is not saved yet\n"},
      {"load", "Map 'data/maps/here\\x0dnow.map' not found (see 'maps')\n"},
  };
  for (const Reply& c : cases) EXPECT_EQ(run(c.line), c.reply) << c.line;
}

TEST_F(MapCommands, SaveIntoAFolderThatCannotBeWrittenFails) {
  ScopedWorkingDirectory dir("tn-commands");
  std::ofstream("blocker") << "a file where a folder should be";
  // "blocker" is a regular file, so no path can continue below it. The reply ends with the
  // system's own text for that error.
  EXPECT_EQ(run("save blocker/inside.map"), "Can't save 'blocker/inside.map': Not a directory\n");
}

// Each name is tried on two parsers, the fixture's own and one constructed with true. Both must
// print the same escaped refusal.
TEST_F(MapCommands, ASaveNameWithControlCharactersIsRefusedOnEveryConsoleAndNothingIsWritten) {
  ScopedWorkingDirectory dir("tn-commands");
  std::filesystem::create_directories("data/maps");
  CmdParser screen(true);
  struct Case {
    std::string name, shown;
  };
  // The shown text is the completed path. "bell\x07.map" already ends in ".map" and gets no folder
  // in front, so it would be written into the working folder itself. Some literals are split
  // because a hex escape would otherwise take the digits that follow, as in "\x9b31".
  const Case cases[] = {
      {"a\x1b[31mb", "data/maps/a\\x1b[31mb.map"},
      {"tab\there", "data/maps/tab\\x09here.map"},
      {"bell\x07.map", "bell\\x07.map"},
      {"del\x7f", "data/maps/del\\x7f.map"},
      {"csi\xc2\x9b" "31m", "data/maps/csi\\xc2\\x9b31m.map"},
      {"nel\xc2\x85", "data/maps/nel\\xc2\\x85.map"},
      {"raw\x9b" "31m", "data/maps/raw\\x9b31m.map"},
  };
  for (const Case& c : cases) {
    const std::string refused = "Can't save '" + c.shown + "': a map name may not hold control characters\n";
    EXPECT_EQ(run("save " + c.name), refused) << c.shown;
    ExecuteCommand(screen, "save " + c.name);
    EXPECT_EQ(screen.console().output(), refused) << c.shown;
  }
  EXPECT_TRUE(std::filesystem::is_empty("data/maps"));
  // Looking into "data/maps" alone would miss a file from the "bell" row, so the entries of the
  // working folder are counted too.
  const std::filesystem::directory_iterator here(".");
  EXPECT_EQ(std::distance(here, std::filesystem::directory_iterator()), 1) << "only data/ is here";
  // Names beyond ASCII are ordinary names.
  EXPECT_EQ(run("save gr\xc3\xbcn"), "'gr\xc3\xbcn' saved\n");
  // The literal is split before "C" because C is a hex digit and would become part of the escape.
  EXPECT_EQ(run("save 20\xc2\xb0" "C"), "'20\xc2\xb0" "C' saved\n");
  // A Latin-1 name is no UTF-8 but controls nothing: saved, and escaped where it leaves for a client.
  EXPECT_EQ(run("save gr\xfcn"), "'gr\xfcn' saved\n");
}

}  // namespace
}  // namespace tn::test
