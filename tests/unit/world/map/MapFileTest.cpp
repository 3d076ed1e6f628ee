// The map file: layout, round trip, older versions, dropped tiles, damaged lengths, safe saving and the
// count of bytes a save has written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "MapTestSupport.h"
#include "TestPaths.h"
#include "util/SaveProgress.h"
#include "world/map/MapFile.h"

namespace fs = std::filesystem;
using tn::test::kLayerBytes;
using tn::test::kLengthOffset;
using tn::test::LogCapture;

namespace {

// Saves and loads maps through real files and compares the bytes, tiles, status and log text that
// result. Map::save produces current files, while FileBuilder lays out a header, four tile layers
// and any tail by hand, which allows older versions and damaged contents. The fixture gives each
// test its own folder and removes it afterwards. Log checks need a LogCapture that is alive before
// the load or save runs and is read before it goes out of scope.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty vector, so tests compare the size before they index
  // into the bytes.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Hand-built map files.
class FileBuilder {
 public:
  // Has to come first in a chain: assign() discards earlier bytes, and layerStart, which tile()
  // and write() depend on, is set here. All four layers start as zero tiles.
  FileBuilder& header(const char tag[4], uint8_t version) {
    bytes.assign(64, 0);
    std::copy(tag, tag + 4, bytes.begin());
    bytes[4] = version;
    layerStart = bytes.size();
    bytes.resize(bytes.size() + 4 * kLayerBytes, 0);
    return *this;
  }
  // Finds the tile by layer, then row, then column, two bytes each: tile(0, 3, 4, ...) lands at 64
  // + (4 * 512 + 3) * 2 = 4166. Nothing is range-checked, so layer must stay below 4, col below
  // 512 and row below 150.
  FileBuilder& tile(int layer, int col, int row, uint16_t kind) {
    size_t at = layerStart + size_t(layer) * kLayerBytes + (size_t(row) * 512 + size_t(col)) * 2;
    bytes[at] = uint8_t(kind);
    bytes[at + 1] = uint8_t(kind >> 8);
    return *this;
  }
  // Appends at the current end, so the order of length() and raw() in a chain is their order in
  // the file.
  FileBuilder& raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // Eight bytes, lowest first: length(2) appends 2 and then seven zeros.
  FileBuilder& length(uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    return *this;
  }
  // Writes the bytes, with `gap` zero bytes (a hole in the file) after the tile layers.
  void write(const std::string& path, size_t gap = 0) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(layerStart + 4 * kLayerBytes));
    // Seeking alone doesn't lengthen the file; the hole appears only when bytes are written after
    // it. The version-0 test has nothing to follow its layers and therefore resizes the file
    // instead.
    out.seekp(std::streamoff(gap), std::ios::cur);
    // The subtraction needs `bytes` to reach at least the end of the layers, or the unsigned count
    // wraps. The truncation test, which cuts them shorter, writes its bytes directly.
    out.write(reinterpret_cast<const char*>(bytes.data() + layerStart + 4 * kLayerBytes),
              std::streamsize(bytes.size() - layerStart - 4 * kLayerBytes));
  }
  std::vector<uint8_t> bytes;
  size_t layerStart = 0;
};

class MapFileTest : public ::testing::Test {
 protected:
  std::string dir = tn::test::MakeTempDir("tn-mapfile");
  // Built from `dir`, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path = dir + "/world.map";
  void TearDown() override { fs::remove_all(dir); }
};
}  // namespace

TEST_F(MapFileTest, LayoutOfASavedMap) {
  Map map;
  map.putTile(0, 0, TileStone, 0);
  map.putTile(511, 149, TileEarth, 3);
  map.putTile(7, 2, TileSpring, 1);
  ASSERT_TRUE(map.save(path, {0xAA, 0xBB, 0xCC}));
  std::vector<uint8_t> bytes = readFile(path);
  // 614464 + 8 + 3 = 614475 bytes. This has to be an ASSERT because the lines below index up to
  // 614474.
  ASSERT_EQ(bytes.size(), kLengthOffset + 8 + 3);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TNSM");
  EXPECT_EQ(bytes[4], 2);
  EXPECT_TRUE(std::all_of(bytes.begin() + 5, bytes.begin() + 64, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[64], TileStone);
  EXPECT_EQ(bytes[65], 0);
  EXPECT_EQ(bytes[64 + kLayerBytes + (2 * 512 + 7) * 2], TileSpring);
  // The last tile of the last layer sits at 64 + 460800 + 153598 = 614462, directly before the
  // blob length at 614464. An error in layer or row order would move it.
  EXPECT_EQ(bytes[64 + 3 * kLayerBytes + (149 * 512 + 511) * 2], TileEarth);
  EXPECT_EQ(kLengthOffset, 614464u);
  // The length is stored lowest byte first, so 3 is in the first of its eight bytes and the other
  // seven are zero.
  EXPECT_EQ(bytes[614464], 3);
  EXPECT_TRUE(std::all_of(bytes.begin() + 614465, bytes.begin() + 614472, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[614472], 0xAA);
  EXPECT_EQ(bytes[614474], 0xCC);
  EXPECT_EQ(map.currentPath, path);
}

TEST_F(MapFileTest, RoundTripKeepsTilesBlobAndStoredHosePieces) {
  Map map;
  map.putTile(10, 20, TileStone, 0);
  map.putTile(10, 21, TilePump, 2);
  map.layers[1][map.tileIndex(40, 40)] = 37;  // a piece as stored, not re-joined on load
  std::vector<uint8_t> blob(1000);
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7);
  ASSERT_TRUE(map.save(path, blob));

  Map loaded;
  int before = loaded.editCounter.load();
  const MapFileRead read = loaded.load(path);
  ASSERT_EQ(read.status, MapFileStatus::Read);
  // Code that remembers the edit counter, as SourceTiles does, notices the loaded tiles only if
  // the counter moves.
  EXPECT_GT(loaded.editCounter.load(), before);
  for (int layer = 0; layer < 4; ++layer) EXPECT_EQ(loaded.layers[layer], map.layers[layer]) << layer;
  EXPECT_EQ(loaded.tileAt(40, 40, 1), 37);
  EXPECT_EQ(read.stateBlob, blob);
  EXPECT_EQ(loaded.currentPath, path);
  std::vector<TilePosition> changed;
  bool all = false;
  loaded.takeChangedTiles(changed, all);
  // After a load the whole map counts as changed, reported by the flag alone with no single tiles
  // listed.
  EXPECT_TRUE(all);
  EXPECT_TRUE(changed.empty());

  // Saving an empty blob writes length 0 and loads without one.
  ASSERT_TRUE(loaded.save(path, {}));
  EXPECT_EQ(readFile(path).size(), kLengthOffset + 8);
  // `map` now reads the file that `loaded` wrote, so the tiles checked below have passed through
  // two saves.
  const MapFileRead withoutBlob = map.load(path);
  ASSERT_EQ(withoutBlob.status, MapFileStatus::Read);
  EXPECT_TRUE(withoutBlob.stateBlob.empty());
  // reload() takes no path, so it relies on the one `map` kept from the calls before.
  ASSERT_EQ(map.reload().status, MapFileStatus::Read);
  EXPECT_EQ(map.tileAt(10, 20, 0), TileStone);
}

// A large water state goes in pieces; every byte of the file is counted for the program's end, which
// tells a save that still writes from a hung one by the count.
TEST_F(MapFileTest, ALargeBlobIsWrittenWholeAndEveryByteIsCounted) {
  Map map;
  map.putTile(3, 4, TileStone, 0);
  // 327757 bytes: five blocks of 64 KiB and a rest of 77, so both whole blocks and a short tail
  // have to arrive.
  std::vector<uint8_t> blob((5u << 16) + 77);
  // i * 13 alone repeats every 256 bytes, which would make all 64 KiB blocks equal. The i / 251
  // term shifts each block by 5 or 6 against the one before, so a swapped or repeated block shows
  // up.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 13 + i / 251);
  // The count runs on across saves, so only the difference belongs to this one: 614464 + 8 +
  // 327757 = 942229 bytes.
  const uint64_t before = tn::SavedBytesSoFar();
  ASSERT_TRUE(map.save(path, blob));
  EXPECT_EQ(tn::SavedBytesSoFar() - before, fs::file_size(path));
  EXPECT_EQ(fs::file_size(path), kLengthOffset + 8 + blob.size());

  Map loaded;
  const MapFileRead read = loaded.load(path);
  ASSERT_EQ(read.status, MapFileStatus::Read);
  EXPECT_EQ(read.stateBlob, blob);
  EXPECT_EQ(loaded.tileAt(3, 4, 0), TileStone);
}

TEST_F(MapFileTest, VersionOneSkipsTheOldCellBytes) {
  FileBuilder file;
  file.header(MapFileTag, 1).tile(0, 3, 4, TileEarth).length(2).raw({7, 9});
  // With 8 cells to a tile side the map has 4096 x 1200 cells, and 7 bytes for each make a gap of
  // 34406400 bytes. The hole reads as zeros, so a load that failed to skip it would find length 0
  // and return no blob.
  file.write(path, size_t(4096) * 1200 * 7);
  Map map;
  const MapFileRead read = map.load(path);
  ASSERT_EQ(read.status, MapFileStatus::Read);
  EXPECT_EQ(map.tileAt(3, 4, 0), TileEarth);
  EXPECT_EQ(read.stateBlob, (std::vector<uint8_t>{7, 9}));
}

TEST_F(MapFileTest, VersionZeroHasNoBlob) {
  // A version-0 file ends with its old cell layers (bytes after them make it a damaged newer map).
  FileBuilder file;
  file.header(MapFileTag, 0).tile(2, 5, 6, TileStone);
  file.write(path);
  // Must follow write(), which truncates the file. Growing it to the exact size adds zeros without
  // storing them.
  fs::resize_file(path, MapFileVersionZeroSize);  // the old cell layers, a hole in the file
  Map map;
  const MapFileRead read = map.load(path);
  EXPECT_EQ(read.status, MapFileStatus::Read);
  EXPECT_EQ(map.tileAt(5, 6, 2), TileStone);
  EXPECT_TRUE(read.stateBlob.empty());
}

TEST_F(MapFileTest, WaterLevelTilesAreDroppedWithOneLogLine) {
  FileBuilder file;
  // Kinds 12, 7 and 22 must go, from layer 0 as well as layer 3. Kind 23 in layer 1 must survive,
  // which shows that the removal isn't a plain range up to the highest dropped kind.
  file.header(MapFileTag, 2).tile(0, 1, 1, 12).tile(0, 2, 1, 7).tile(3, 9, 9, 22).tile(1, 4, 4, 23).length(0);
  file.write(path);
  Map map;
  LogCapture log;
  ASSERT_EQ(map.load(path).status, MapFileStatus::Read);
  EXPECT_EQ(map.tileAt(1, 1, 0), 0);
  EXPECT_EQ(map.tileAt(2, 1, 0), 0);
  EXPECT_EQ(map.tileAt(9, 9, 3), 0);
  EXPECT_EQ(map.tileAt(4, 4, 1), TileStone);
  std::string text = log.text();
  std::string line = "info: Map " + path + ": removed 3 old water level tiles (free tile slots)\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  // First and last match being the same means one line for all three tiles. The check above has
  // already ruled out that both are npos.
  EXPECT_EQ(text.find("removed"), text.rfind("removed"));
}

TEST_F(MapFileTest, MissingFileGivesAnEmptyDefaultMap) {
  Map map;
  // The map starts with another size and a tile of its own, so the checks below fail if load()
  // merely leaves it untouched when the file is missing.
  map.resize(4, 4);
  map.putTile(1, 1, TileStone, 0);
  LogCapture log;
  const MapFileRead read = map.load(dir + "/nothing.map");
  EXPECT_EQ(read.status, MapFileStatus::New);
  EXPECT_FALSE(read.read());
  EXPECT_EQ(map.width, 512);
  EXPECT_EQ(map.height, 150);
  EXPECT_EQ(map.tileAt(1, 1, 0), 0);
  EXPECT_TRUE(read.stateBlob.empty());
  EXPECT_EQ(map.currentPath, dir + "/nothing.map");
  EXPECT_NE(log.text().find("info: Map '" + dir + "/nothing.map' not found, starting with an empty map\n"),
            std::string::npos);
}

// `loads` tells whether the blob is expected back, not the map: the tiles must load in every case.
struct BlobCase {
  uint64_t length;
  size_t bytesPresent;
  bool loads;
};

class MapFileBlobLength : public MapFileTest, public ::testing::WithParamInterface<BlobCase> {};
// Must stay in the namespace of BlobCase, where GoogleTest finds it by argument lookup; otherwise
// failures print the struct's raw bytes.
void PrintTo(const BlobCase& c, std::ostream* out) {
  *out << "length " << c.length << ", " << c.bytesPresent << " bytes present";
}

TEST_P(MapFileBlobLength, OnlyWholeBlobsLoad) {
  const BlobCase c = GetParam();
  FileBuilder file;
  file.header(MapFileTag, 2).tile(0, 0, 0, TileEarth).length(c.length).raw(std::vector<uint8_t>(c.bytesPresent, 5));
  file.write(path);
  Map map;
  const MapFileRead read = map.load(path);
  ASSERT_TRUE(read.read());
  EXPECT_EQ(map.tileAt(0, 0, 0), TileEarth);
  // Length 3 with 4 bytes present gives 3 bytes and ignores the last one, while length 5 gives
  // none rather than the 4 that exist.
  EXPECT_EQ(read.stateBlob.size(), c.loads ? size_t(c.length) : 0u);
}

// The large lengths sit where arithmetic breaks: 0x100000000 becomes 0 when cut to 32 bits, and
// the all-ones value is -1 when signed and wraps as soon as an offset is added.
INSTANTIATE_TEST_SUITE_P(Cases, MapFileBlobLength,
                         ::testing::Values(BlobCase{0, 4, false}, BlobCase{4, 4, true}, BlobCase{3, 4, true},
                                           BlobCase{5, 4, false}, BlobCase{1000000, 10, false},
                                           BlobCase{0xFFFFFFFFull, 10, false}, BlobCase{0x100000000ull, 10, false},
                                           BlobCase{~uint64_t(0), 10, false}));

TEST_F(MapFileTest, TruncatedFileGivesZeroTilesAndNoBlob) {
  FileBuilder file;
  file.header(MapFileTag, 2).tile(0, 3, 0, TileStone).tile(2, 3, 0, TileEarth).length(2).raw({1, 2});
  // 154665 bytes remain: the header, all of layer 0 and 1001 bytes of layer 1. The odd number also
  // splits a two-byte tile.
  file.bytes.resize(64 + kLayerBytes + 1001);  // cut inside layer 1
  // The temporary stream closes at the end of this statement, so everything is on file before
  // load() opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.bytes.data()),
                                              std::streamsize(file.bytes.size()));
  Map map;
  const MapFileRead read = map.load(path);
  ASSERT_EQ(read.status, MapFileStatus::Damaged);
  // Layer 0 was complete and keeps its tile even though the status is Damaged; layer 2 lies behind
  // the cut and must read as zero.
  EXPECT_EQ(map.tileAt(3, 0, 0), TileStone);
  EXPECT_EQ(map.tileAt(3, 0, 2), 0);
  EXPECT_TRUE(read.stateBlob.empty());
}

// Every log line of a map's load and save names that operation, whichever helper writes it.
TEST_F(MapFileTest, LogLinesNameTheLoadOrTheSave) {
  struct Site {
    const char* name;
    std::function<void(Map&)> act;
    std::string line;  // from the function name on
  };
  FileBuilder old;
  old.header(MapFileTag, 2).tile(0, 1, 1, 12).length(0);
  const std::string oldTiles = dir + "/old.map";
  old.write(oldTiles);
  std::ofstream(dir + "/text.map") << "shopping list\n";
  // Five bytes, the tag and the version. They are enough to be recognised as a map, so the
  // complaint is about missing layers and not about a missing header.
  std::ofstream(dir + "/cut.map") << std::string("TNSM\x02", 5);
  std::ofstream(dir + "/plain.txt") << "x";
  const Site sites[] = {
      {"missing", [&](Map& m) { m.load(dir + "/nothing.map"); },
       " load info: Map '" + dir + "/nothing.map' not found, starting with an empty map\n"},
      {"old tiles", [&](Map& m) { m.load(oldTiles); },
       " load info: Map " + oldTiles + ": removed 1 old water level tiles (free tile slots)\n"},
      {"no map", [&](Map& m) { m.load(dir + "/text.map"); },
       " load error: Map '" + dir + "/text.map' not loaded: not a map file (no map header)\n"},
      {"damaged", [&](Map& m) { m.load(dir + "/cut.map"); },
       " load error: Map '" + dir + "/cut.map' is damaged (cut short in its tile layers)"},
      {"not opened", [&](Map& m) { m.save(dir + "/plain.txt/world.map", {}); },
       " save error: Can't write map '" + dir + "/plain.txt/world.map': Not a directory\n"},
  };
  // A fresh map and log for each site keep one site's lines from satisfying the check of the next.
  for (const Site& site : sites) {
    Map map;
    LogCapture log;
    site.act(map);
    const std::string text = log.text();
    EXPECT_NE(text.find("src/world/map/MapFile.cpp:"), std::string::npos) << site.name << ": " << text;
    EXPECT_NE(text.find(site.line), std::string::npos) << site.name << ": " << text;
  }
}

TEST_F(MapFileTest, SaveCreatesFoldersAndLeavesNoTemporaryFile) {
  Map map;
  std::string nested = dir + "/a/b/world.map";
  ASSERT_TRUE(map.save(nested, {1}));
  EXPECT_TRUE(fs::is_regular_file(nested));
  // One entry means only world.map itself; a temporary file left beside it would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/a/b"), fs::directory_iterator()), 1);
}

TEST_F(MapFileTest, UnwritablePathLogsAndKeepsTheCurrentPath) {
  Map map;
  map.currentPath = "data/game.map";
  std::ofstream(dir + "/plain.txt") << "x";
  LogCapture log;
  // plain.txt is a regular file used as a folder, so the path can't be created whatever
  // permissions the test runs with.
  const MapFileWrite blocked = map.save(dir + "/plain.txt/world.map", {});
  EXPECT_FALSE(blocked);
  EXPECT_EQ(blocked.problem, "Not a directory");
  EXPECT_EQ(map.currentPath, "data/game.map");
  EXPECT_NE(log.text().find("error: Can't write map '" + dir + "/plain.txt/world.map': Not a directory\n"),
            std::string::npos);

  // A folder in the way is never replaced, and no file is written beside it.
  fs::create_directory(dir + "/taken.map");
  EXPECT_FALSE(map.save(dir + "/taken.map", {}));
  EXPECT_NE(log.text().find("error: Can't write map '" + dir + "/taken.map': it is a folder\n"), std::string::npos);
  // plain.txt and taken.map are the two entries; the count doesn't look inside folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(MapFileTest, AFailedWriteKeepsTheOldMap) {
  Map map;
  map.putTile(5, 5, TileStone, 0);
  ASSERT_TRUE(map.save(path, {1, 2, 3}));
  const std::vector<uint8_t> before = readFile(path);

  // Files may grow only to 100000 bytes now: the new map cannot be written completely.
  struct rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Crossing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
  // the write fail with an error that save() can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit drops, so it can be raised again without privileges. A full map with this
  // blob needs 614473 bytes and fails partway.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  map.putTile(6, 6, TileEarth, 0);
  MapFileWrite saved;
  {
    LogCapture log;
    saved = map.save(path, {9});
    // Lifted straight after the save, before any check can fail and print, since the limit applies
    // to every file the process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(log.text().find(": save error: Error writing map '" + path + "': File too large\n"), std::string::npos);
  }
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.problem, "File too large");
  // The old bytes must be intact, which writing straight over the file would not achieve once the
  // limit stops it halfway.
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
