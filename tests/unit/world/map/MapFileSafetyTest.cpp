// The map file against foreign and damaged files: what is no map is refused and never replaced, what is
// cut short keeps its tiles and loses only its water state, saves go through symlinks and tidy up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "MapTestSupport.h"
#include "TestPaths.h"
#include "util/TemporaryName.h"
#include "world/map/MapFile.h"

namespace fs = std::filesystem;
using tn::test::kLayerBytes;
using tn::test::kLengthOffset;
using tn::test::LogCapture;

namespace {

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string, not an
// error.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is closed and its bytes are written by the end of the
// statement, before a load looks at it. An existing file is cut to nothing first.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A whole version-2 map file with stone at (3, 0) and a blob of ten bytes.
std::string GoodMapBytes(const char tag[4] = MapFileTag, uint8_t version = MapFileVersion, uint64_t length = 10) {
  // Header and tile layers come to 614464 bytes, all zero at first. With the eight length bytes
  // and the blob of ten, the file has 614482 bytes.
  std::string bytes(kLengthOffset, '\0');
  std::copy(tag, tag + 4, bytes.begin());
  bytes[4] = char(version);
  // Tiles start at byte 64 with two bytes each, low byte first, so (3, 0) on layer 0 lies at byte
  // 70. The high byte stays zero.
  bytes[64 + 3 * 2] = char(TileStone);
  // The length is written low byte first. It may differ from the ten blob bytes that follow, since
  // the caller chooses it freely.
  for (int i = 0; i < 8; ++i) bytes.push_back(char(uint8_t(length >> (8 * i))));
  bytes += std::string(10, '\x05');
  return bytes;
}

// A blob longer than the old cell layers of a version-0 file (34406400 bytes), as busy worlds save.
constexpr uint64_t kLargeBlob = 40000000;

// Rewrites the eight length bytes in place, so the string must already reach past them. The blob
// itself is not resized; the caller does that.
void SetBlobLength(std::string& bytes, uint64_t length) {
  for (int i = 0; i < 8; ++i) bytes[kLengthOffset + i] = char(uint8_t(length >> (8 * i)));
}

// What stands at a path: the kind of file, a link's target and, for regular files, the bytes.
std::string Fingerprint(const fs::path& path) {
  std::error_code error;
  // The link itself has to be examined before anything follows it; otherwise a link replaced by a
  // copy of its target would look unchanged. A relative target is resolved from the link's folder,
  // as the system does it.
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    const fs::path target = fs::read_symlink(path, error);
    return "link to " + target.string() + ": " + Fingerprint(target.is_absolute() ? target : path.parent_path() / target);
  }
  const fs::file_status status = fs::status(path, error);
  if (fs::is_regular_file(status)) {
    const std::string bytes = Bytes(path.string());
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  // Folders, pipes and devices are described by their type alone. Opening a pipe to read its bytes
  // would wait for a writer that never comes.
  return "kind " + std::to_string(int(status.type()));
}

// The earth at (7, 7) and the path before.map mark the map in memory. After a load they tell
// whether the map was left alone or replaced. No file before.map is created.
class MapFileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    map.putTile(7, 7, TileEarth, 0);
    map.currentPath = dir + "/before.map";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Members are initialised in the order they are declared, so the folder has to stand before the
  // path built from it.
  std::string dir = tn::test::MakeTempDir("tn-mapsafety");
  std::string path = dir + "/thing.map";
  Map map;
};

struct ForeignCase {
  const char* name;
  // Puts the foreign thing at the first path; the second argument is the folder, for cases that
  // need another file beside it.
  std::function<void(const std::string& path, const std::string& dir)> make;
  const char* reason;
  bool saveRefused;  // a save onto it is refused as well (it is no regular file)
};

TEST_F(MapFileSafety, ForeignFilesAreRefusedAndLeftAsTheyWere) {
  // The tag alone does not make a header: the four bytes TNSM are refused because no version byte
  // follows. Versions 3 and 255 have a proper tag and are refused by their number.
  const ForeignCase cases[] = {
      {"text file", [](const std::string& p, const std::string&) { Write(p, "root:x:0:0:root:/root:/bin/sh\n"); },
       "not a map file (no map header)", false},
      {"four bytes", [](const std::string& p, const std::string&) { Write(p, "TNSM"); },
       "not a map file (no map header)", false},
      {"tag flipped", [](const std::string& p, const std::string&) { Write(p, GoodMapBytes("TNSX")); },
       "not a map file (no map header)", false},
      {"version 3", [](const std::string& p, const std::string&) { Write(p, GoodMapBytes(MapFileTag, 3)); },
       "not a map file (file version 3, this program reads versions 0 to 2)", false},
      {"version 255", [](const std::string& p, const std::string&) { Write(p, GoodMapBytes(MapFileTag, 255)); },
       "not a map file (file version 255, this program reads versions 0 to 2)", false},
      {"folder", [](const std::string& p, const std::string&) { fs::create_directory(p); },
       "not a map file (a folder)", true},
      {"FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "not a map file (not a regular file)", true},
      {"symlink to a device", [](const std::string& p, const std::string&) { fs::create_symlink("/dev/null", p); },
       "not a map file (not a regular file)", true},
      {"symlink to a text file",
       [](const std::string& p, const std::string& d) {
         Write(d + "/notes.txt", "shopping list\n");
         // The target is given relative to the link, so it leads to notes.txt in the same folder.
         fs::create_symlink("notes.txt", p);
       },
       "not a map file (no map header)", false},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the thing of the previous case. For a symlink this removes the link and not what
    // it points to, which matters for the link to /dev/null.
    fs::remove_all(path);
    c.make(path, dir);
    const std::string before = Fingerprint(path);
    LogCapture log;
    const MapFileRead read = map.load(path);
    EXPECT_EQ(read.status, MapFileStatus::Refused);
    EXPECT_EQ(read.problem, c.reason);
    EXPECT_FALSE(read.read());
    // A refused load must leave both the tiles and the current path alone, so the user can go on
    // with the map that was open.
    EXPECT_EQ(map.tileAt(7, 7, 0), TileEarth) << "the map stays as it was";
    EXPECT_EQ(map.currentPath, dir + "/before.map");
    EXPECT_NE(log.text().find("error: Map '" + path + "' not loaded: " + c.reason + "\n"), std::string::npos)
        << log.text();
    // A save is tried here just for things that are no regular file. The refusal to save over a
    // text file has its own test below.
    if (c.saveRefused) {
      EXPECT_FALSE(map.save(path, {1, 2, 3}));
    }
    EXPECT_EQ(Fingerprint(path), before);
  }
}

// The damage function edits the bytes of a good map before they are written, and the problem text
// has to match word for word.
struct DamageCase {
  const char* name;
  std::function<void(std::string&)> damage;
  const char* problem;
  bool stoneKept;  // the tile at (3, 0) lies before the cut
};

TEST_F(MapFileSafety, DamagedMapsKeepTheirTilesAndLoseOnlyTheirWaterState) {
  // The rows cut or alter the file at successively later places. Setting byte 4 of the length to 1
  // adds 2 to the power of 32 to the ten, hence 4294967306; a reader that kept 32 bits would see a
  // correct length of 10.
  const DamageCase cases[] = {
      {"cut in the header", [](std::string& b) { b.resize(40); }, "cut short in its tile layers", false},
      {"cut in the layers", [](std::string& b) { b.resize(64 + kLayerBytes + 1001); }, "cut short in its tile layers",
       true},
      {"cut in the length", [](std::string& b) { b.resize(kLengthOffset + 3); }, "cut short before its water state",
       true},
      {"cut in the blob", [](std::string& b) { b.resize(kLengthOffset + 8 + 5); },
       "its water state should hold 10 bytes, the file has 5", true},
      {"length one too large", [](std::string& b) { b[kLengthOffset] = 11; },
       "its water state should hold 11 bytes, the file has 10", true},
      {"length beyond 32 bits", [](std::string& b) { b[kLengthOffset + 4] = 1; },
       "its water state should hold 4294967306 bytes, the file has 10", true},
      // A newer map whose version byte lost a bit: not read as an old map, whatever its length.
      {"version byte 0, shorter than an old map", [](std::string& b) { b[4] = 0; },
       "cut short in its old cell layers (version 0)", true},
      {"version byte 0, a water state longer than the old cell layers",
       [](std::string& b) {
         // The file becomes 614464 + 8 + 40000000 = 40614472 bytes long, more than the 35020864 of
         // an old map. A check for enough bytes would pass it, so the length has to match exactly.
         b[4] = 0;
         SetBlobLength(b, kLargeBlob);
         b.resize(kLengthOffset + 8 + kLargeBlob, '\x05');
       },
       "version byte 0, but 40614472 bytes long (an old map holds exactly 35020864)", true},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = GoodMapBytes();
    c.damage(bytes);
    Write(path, bytes);
    LogCapture log;
    const MapFileRead read = map.load(path);
    // Damaged still counts as read, in contrast to refused: the map takes over the tiles and the
    // new path, and the earth at (7, 7) is gone.
    EXPECT_TRUE(read.read());
    EXPECT_EQ(read.status, MapFileStatus::Damaged);
    EXPECT_EQ(read.problem, c.problem);
    // A blob that is cut short is not handed over in part; the caller gets nothing of it.
    EXPECT_TRUE(read.stateBlob.empty());
    EXPECT_EQ(map.tileAt(3, 0, 0), c.stoneKept ? TileStone : TileEmpty);
    EXPECT_EQ(map.tileAt(7, 7, 0), TileEmpty);
    EXPECT_EQ(map.currentPath, path);
    EXPECT_NE(log.text().find("error: Map '" + path + "' is damaged (" + c.problem +
                              "): its water state is not read, starting with an empty water world\n"),
              std::string::npos)
        << log.text();
  }
  // The whole file for comparison.
  Write(path, GoodMapBytes());
  const MapFileRead whole = map.load(path);
  EXPECT_EQ(whole.status, MapFileStatus::Read);
  EXPECT_TRUE(whole.problem.empty());
  EXPECT_EQ(whole.stateBlob, std::vector<uint8_t>(10, 5));
  // The same large blob under version 2 loads whole. This shows that the version-0 case above
  // fails because of its version byte and not because of its size.
  std::string large = GoodMapBytes();
  SetBlobLength(large, kLargeBlob);
  large.resize(kLengthOffset + 8 + kLargeBlob, '\x05');
  Write(path, large);
  const MapFileRead wholeLarge = map.load(path);
  EXPECT_EQ(wholeLarge.status, MapFileStatus::Read) << wholeLarge.problem;
  EXPECT_EQ(wholeLarge.stateBlob.size(), kLargeBlob);
}

// A version-0 file made from a saved world: its header (the tag kept with version byte 0, or other
// bytes where the tag was), its tile layers and the old cell layers of 7 bytes a cell, and no blob.
std::string VersionZeroFrom(const std::string& saved, const char* header) {
  // The saved world must have the default size, because the cut assumes its header and tile layers
  // fill exactly the bytes before the blob length.
  std::string bytes = saved.substr(0, kLengthOffset);
  // Five bytes are copied by count, so the zeros inside the header literals are kept where a C
  // string would end.
  std::copy(header, header + 5, bytes.begin());
  // The filler brings the file to the exact old size: 614464 bytes plus 4096 * 1200 cells of 7
  // bytes, which is 35020864.
  bytes.resize(MapFileVersionZeroSize, '\x03');
  return bytes;
}

TEST_F(MapFileSafety, AnOldMapLoadsWithOrWithoutItsTagAndIsSavedAsANewOne) {
  map.putTile(3, 0, TileStone, 0);
  map.putTile(9, 4, TileEarth, 2);
  ASSERT_TRUE(map.save(path, {1, 2, 3}));
  const std::string saved = Bytes(path);
  struct OldMap {
    const char* name;
    std::string bytes;
  };
  const OldMap cases[] = {
      {"tag with version byte 0", VersionZeroFrom(saved, "TNSM\0")},
      {"no tag", VersionZeroFrom(saved, "\0\0\0\0\0")},
      {"other bytes where the tag was", VersionZeroFrom(saved, "MAP 7")},
  };
  for (const OldMap& c : cases) {
    SCOPED_TRACE(c.name);
    Write(path, c.bytes);
    // A fresh map is used for each case, so the tiles checked below can have come from the file
    // alone.
    Map old;
    LogCapture log;
    const MapFileRead read = old.load(path);
    EXPECT_EQ(read.status, MapFileStatus::Read) << read.problem;
    EXPECT_TRUE(read.stateBlob.empty()) << "an old map holds no water state";
    EXPECT_EQ(old.tileAt(3, 0, 0), TileStone);
    EXPECT_EQ(old.tileAt(9, 4, 2), TileEarth);
    EXPECT_EQ(log.text(), "");
    // A map like any other: its save replaces it with a map of today's version.
    ASSERT_TRUE(old.save(path, {4}));
    const std::string now = Bytes(path);
    EXPECT_EQ(now.substr(0, 5), std::string("TNSM\x02", 5));
    // After the save the old cell layers are gone: what remains is the header, the tile layers,
    // eight length bytes and the blob of one byte.
    EXPECT_EQ(now.size(), kLengthOffset + 8 + 1);
  }
  // Only the old layout's exact length stands for a map without the tag.
  for (const std::size_t size : {MapFileVersionZeroSize - 1, MapFileVersionZeroSize + 1}) {
    // Without the tag nothing but the size identifies an old map. One byte less or more makes it a
    // foreign file, which neither a load nor a save may touch.
    std::string bytes = VersionZeroFrom(saved, "\0\0\0\0\0");
    bytes.resize(size, '\0');
    Write(path, bytes);
    const std::string before = Fingerprint(path);
    EXPECT_EQ(map.load(path).problem, "not a map file (no map header)") << size;
    EXPECT_FALSE(map.save(path, {}));
    EXPECT_EQ(Fingerprint(path), before);
  }
}

// A file of zero bytes is neither refused nor damaged. The load clears the map, takes over the
// path and logs nothing, and the later save may replace the file.
TEST_F(MapFileSafety, AnEmptyFileStartsANewMapThatMayBeSavedThere) {
  Write(path, "");
  LogCapture log;
  const MapFileRead read = map.load(path);
  EXPECT_TRUE(read.read());
  EXPECT_EQ(read.status, MapFileStatus::Empty);
  EXPECT_EQ(map.tileAt(7, 7, 0), TileEmpty);
  EXPECT_EQ(map.currentPath, path);
  EXPECT_EQ(log.text(), "");
  ASSERT_TRUE(map.save(path, {}));
  // An empty blob still writes its eight length bytes, so the smallest save of this map has 614472
  // bytes.
  EXPECT_EQ(Bytes(path).size(), kLengthOffset + 8);
}

TEST_F(MapFileSafety, ASaveGoesThroughASymlinkToItsTarget) {
  fs::create_directory(dir + "/real");
  Write(dir + "/real/world.map", GoodMapBytes());
  fs::create_symlink("real/world.map", path);
  ASSERT_TRUE(map.save(path, {9}));
  EXPECT_TRUE(fs::is_symlink(path));
  // The map remembers the link the user named and not the target, so the next save goes through
  // the link again.
  EXPECT_EQ(map.currentPath, path);
  const MapFileRead read = map.load(path);
  ASSERT_EQ(read.status, MapFileStatus::Read);
  // The earth comes from the fixture's map and was not in the file the link led to, so finding it
  // proves that the save reached the target.
  EXPECT_EQ(map.tileAt(7, 7, 0), TileEarth);
  EXPECT_EQ(read.stateBlob, std::vector<uint8_t>{9});
  // One entry in the target's folder means that the save left no temporary file beside the real
  // map.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/real"), fs::directory_iterator()), 1);

  // A link whose target does not exist yet: the target is made, the link stays.
  const std::string dangling = dir + "/dangling.map";
  fs::create_symlink(dir + "/real/new.map", dangling);
  ASSERT_TRUE(map.save(dangling, {}));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_TRUE(fs::is_regular_file(dir + "/real/new.map"));
}

TEST_F(MapFileSafety, ASaveReplacesOnlyAMapAndKeepsItsMode) {
  Write(path, "root:$y$j9T$hash:19000:0:99999:7:::\n");
  ::chmod(path.c_str(), 0600);
  const std::string before = Fingerprint(path);
  // The refusal depends on what the file holds and not on its name: a text file ending in .map is
  // kept byte for byte, and the current path does not move.
  const MapFileWrite refused = map.save(path, {});
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.problem, "it is not a map file");
  EXPECT_EQ(Fingerprint(path), before);
  EXPECT_EQ(map.currentPath, dir + "/before.map");

  Write(path, GoodMapBytes());
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(map.save(path, {7}));
  // A save renames a new file into place, so the mode of the old one has to be carried over.
  // Otherwise a private map could become readable to others.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MapFileSafety, TemporaryFilesOfKilledSavesOfThisMapAreRemovedAtItsNextSave) {
  // A process that has ended: its pid names no process now.
  const pid_t child = fork();
  // The child leaves with _exit so that it runs none of the test program's exit handlers and does
  // not flush its copied output buffers.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child keeps its pid as a zombie and would still look alive to
  // a check by pid.
  waitpid(child, nullptr, 0);
  const std::string dead = path + ".tmp-" + std::to_string(child) + "-3";
  // A leftover under this process's own pid is removed as well, although the process is running.
  const std::string ours = path + ".tmp-" + std::to_string(getpid()) + "-99";
  const std::string living = path + ".tmp-1-0";  // pid 1 always runs
  // The pid is the ended one, but the name belongs to another map, so a save of this map must
  // leave it alone.
  const std::string otherMap = dir + "/other.map.tmp-" + std::to_string(child) + "-1";
  // The name starts like a temporary file but has no pid and number after the prefix, so it has to
  // stay.
  const std::string notOurs = path + ".tmp-notes";
  for (const std::string& name : {dead, ours, living, otherMap, notOurs}) Write(name, "half a map");
  ASSERT_TRUE(map.save(path, {}));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(living));
  EXPECT_TRUE(fs::exists(otherMap));
  EXPECT_TRUE(fs::exists(notOurs));
}

TEST_F(MapFileSafety, MapsWithTheLongestNamesSaveAndTidyUpTheirTemporaries) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  // With the plain ending .tmp-1-0 of eight characters, 244 gives 252 and still fits the usual
  // limit of 255 for a file name, while 250 and 255 give 258 and 263. TemporaryName has to build
  // names that fit in each case, and the tidying must recognise them.
  for (const std::size_t length : {244u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'm') + ".map";
    const std::string longPath = dir + "/" + name;
    // The name goes in without its folder, because the length limit applies to the file name
    // alone.
    const std::string dead = dir + "/" + tn::TemporaryName(name, long(ended), 3);
    const std::string living = dir + "/" + tn::TemporaryName(name, 1, 0);  // pid 1 always runs
    for (const std::string& temporary : {dead, living}) Write(temporary, "half a map");
    map.putTile(5, 2, TileStone, 1);
    const MapFileWrite saved = map.save(longPath, {7, 8});
    ASSERT_TRUE(saved) << saved.problem;
    EXPECT_EQ(map.currentPath, longPath);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(living));
    // The living temporary has to go before the count below, which expects the saved map as the
    // one entry in the folder.
    fs::remove(living);
    // Nothing but the map is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    Map again;
    const MapFileRead read = again.load(longPath);
    EXPECT_EQ(read.status, MapFileStatus::Read) << read.problem;
    EXPECT_EQ(read.stateBlob, std::vector<uint8_t>({7, 8}));
    EXPECT_EQ(again.tileAt(5, 2, 1), TileStone);
    // Removing the map starts the next length with an empty folder, on which the count of one
    // entry depends.
    fs::remove(longPath);
  }
}

}  // namespace
