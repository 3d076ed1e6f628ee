// Loading maps that are foreign, damaged or out of balance: nothing is taken from what is no map, a
// map not read whole stands with an empty water world, and no bare save ever replaces such a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../map/MapTestSupport.h"
#include "FileText.h"
#include "StateTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// The tiles start after 64 bytes and take 4 x 512 x 150 x 2 = 614400; the blob's 8-byte length
// follows, so the blob itself begins at 614472. The cases below edit the file by offsets from
// here, so a change of the file layout must change this number too.
constexpr size_t kBlobStart = 64 + 4 * 512 * 150 * 2 + 8;

// A map-file-sized world with stone and water taken from the reservoir, saved as good.map.
struct ProtectedWorld {
  // The 0.75 put into the cell is first taken out of the reservoir, which leaves the world's total
  // as it was. EXPECT stands here because gtest's ASSERT macros return from the function and do
  // not compile in a constructor.
  ProtectedWorld() {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca.allocate(map);
    map.setTile(10, 100, TileStone, 0);
    ca.core.addToReservoir(-0.75);
    CoreOf(ca.core).cellMass[700][300] = 0.75f;
    CoreOf(ca.core).cellMassNext[700][300] = 0.75f;
    CoreOf(ca.core).chunkActivity.state[size_t(ca.core.chunks().indexOfCell(300, 700))] = 1;
    EXPECT_TRUE(ca.saveMap(good));
  }
  ~ProtectedWorld() { fs::remove_all(dir); }

  // The order of the members matters: good is built from dir, and the simulation, which works on
  // the map given to allocate, must be destroyed before that map.
  std::string dir = MakeTempDir("tn-protect");
  std::string good = dir + "/good.map";
  Map map;
  Simulation ca;
};

// The temporary stream closes at the end of the statement, so the bytes can be read back at once.
// An existing file is replaced, and binary mode keeps the bytes as given.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct BadFile {
  const char* name;
  // The bytes come by value, so a case may edit its copy without spoiling the good ones for the
  // next.
  std::function<void(const std::string& path, std::string goodBytes)> make;
  bool refused;  // nothing taken from it; else its tiles load and its water state does not
};

TEST(MapLoadProtection, FilesNotReadWholeAreNeverSavedOver) {
  ProtectedWorld w;
  const std::string goodBytes = ReadFileText(w.good);
  // Guards the offset: if the blob started elsewhere, the edits below would hit other bytes and
  // prove nothing.
  ASSERT_EQ(goodBytes.substr(kBlobStart, 4), "TNWS");
  ASSERT_TRUE(w.ca.loadMap(w.good).whole());
  const uint64_t livedHash = StateHash(w.ca);  // as loaded: the chunks read are active
  const BadFile cases[] = {
      {"text file", [](const std::string& p, std::string) { Write(p, "just some notes\n"); }, true},
      {"version 3", [](const std::string& p, std::string b) { b[4] = 3; Write(p, b); }, true},
      {"FIFO", [](const std::string& p, std::string) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
      {"blob cut", [](const std::string& p, std::string b) { b.resize(b.size() - 1); Write(p, b); }, false},
      {"length one too large", [](const std::string& p, std::string b) { ++b[kBlobStart - 8]; Write(p, b); }, false},
      {"no blob length", [](const std::string& p, std::string b) { b.resize(kBlobStart - 8); Write(p, b); }, false},
      {"reservoir set to 1e30",
       [](const std::string& p, std::string b) {
         // The reservoir is the double 20 bytes into the blob. 1e30 is a finite number, so a check
         // for NaN and infinity alone would let it through.
         const double huge = 1e30;
         std::memcpy(&b[kBlobStart + 20], &huge, sizeof huge);
         Write(p, b);
       },
       false},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh load of the good map undoes what the case before left: its empty water world, its
    // path and its failure flag. The refused cases below rely on all three.
    ASSERT_TRUE(w.ca.loadMap(w.good).whole());
    ASSERT_EQ(StateHash(w.ca), livedHash);
    const std::string bad = w.dir + "/" + c.name + ".map";
    c.make(bad, goodBytes);
    // Opening a FIFO for reading waits for a writer and would hang the test, so only regular files
    // are read.
    const std::string before = fs::is_regular_file(bad) ? ReadFileText(bad) : "";

    LogCapture log;
    const LoadOutcome outcome = w.ca.loadMap(bad);
    EXPECT_EQ(outcome.result, c.refused ? LoadOutcome::Result::Refused : LoadOutcome::Result::NotWhole);
    EXPECT_FALSE(outcome.problem.empty());
    if (c.refused) {
      // A refused file must leave no trace: state, path and failure flag are still those of the
      // good map, so a later bare save goes to the good file and not to the refused one.
      EXPECT_EQ(StateHash(w.ca), livedHash) << "the running world stays";
      EXPECT_EQ(w.map.currentPath, w.good);
      EXPECT_FALSE(w.ca.lastStateLoadFailed());
    } else {
      // Here the tiles were taken and the path has moved to the bad file, so a bare save would
      // write an empty water world over it. The failure flag is what blocks that, both for the
      // empty name, which means the current path, and for the path spelled out.
      EXPECT_EQ(w.map.tileAt(10, 100, 0), TileStone);
      EXPECT_EQ(CoreOf(w.ca.core).cellMass[700][300], 0.0f) << "the water world starts empty";
      EXPECT_EQ(w.map.currentPath, bad);
      EXPECT_TRUE(w.ca.lastStateLoadFailed());
      EXPECT_EQ(w.ca.lastStateLoadProblem(), "its water state could not be read");
      EXPECT_EQ(outcome.problem, "its water state could not be read");
      EXPECT_FALSE(w.ca.saveMap(""));
      EXPECT_FALSE(w.ca.saveMap(bad)) << "nor under its own name";
      EXPECT_NE(log.text().find("Not saving '" + bad + "': it was not read whole (its water state could not be read)"),
                std::string::npos)
          << log.text();
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files of more than
    // 600000 bytes.
    EXPECT_TRUE((fs::is_regular_file(bad) ? ReadFileText(bad) : "") == before) << "the file changed";
    EXPECT_TRUE(ReadFileText(w.good) == goodBytes) << "the good map changed";
  }
}

TEST(MapLoadProtection, AnOutOfBalanceStateIsLoggedAsSuch) {
  ProtectedWorld w;
  std::string bytes = ReadFileText(w.good);
  const double huge = 1e8;  // an amount a world may hold, but not in this one's books
  // The same double as in the 1e30 case above, but with a value that passes the reader's bounds,
  // so it is the sum of the stores that gives the damage away.
  std::memcpy(&bytes[kBlobStart + 20], &huge, sizeof huge);
  Write(w.good, bytes);
  LogCapture log;
  const LoadOutcome outcome = w.ca.loadMap(w.good);
  EXPECT_EQ(outcome.result, LoadOutcome::Result::NotWhole);
  EXPECT_EQ(outcome.problem, "its water state could not be read");
  EXPECT_NE(log.text().find("loadStateLocked error: Water state in map is out of balance (its stores do not add up to "
                            "its baseline), starting with an empty water world\n"),
            std::string::npos)
      << log.text();
}

// A dirt account moved within the reader's bounds: the file is not read whole, the log names the layer and
// the amount, and no save replaces the file.
TEST(MapLoadProtection, ADirtBookMovedWithinItsBoundsIsRefusedNamedAndNeverSavedOver) {
  ProtectedWorld w;
  // Mud in the water, its rounding a value found once in the file: the book the cases change.
  constexpr double kMarker = 1.0 / 1024.0;
  w.ca.core.addDirtFromSource(300, 699, DirtMud, 0.5, DirtFromConsole);
  // Rounding counts against added in the books, so the marker goes into both and they still add
  // up. 1/1024 is exact in binary, and so is 0.5 + 1/1024.
  CoreOf(w.ca.core).dirtStore.accounts.rounding[DirtMud] = kMarker;
  CoreOf(w.ca.core).dirtStore.accounts.added[DirtMud] += kMarker;
  ASSERT_TRUE(w.ca.saveMap(w.good));
  const std::string goodBytes = ReadFileText(w.good);
  const std::string marker(reinterpret_cast<const char*>(&kMarker), sizeof kMarker);
  // The search starts at the blob, so tile bytes cannot match, and a second hit further on would
  // make the offset doubtful.
  const size_t roundingAt = goodBytes.find(marker, kBlobStart);
  ASSERT_NE(roundingAt, std::string::npos);
  ASSERT_EQ(goodBytes.find(marker, roundingAt + 1), std::string::npos);
  const size_t addedAt = roundingAt - 4 * sizeof(double);  // added, out, removed, decayed, rounding
  const struct {
    const char* name;
    // Counted from the start of the file, not of the blob.
    size_t at;
    double value;
    // What stands between the brackets of the log line. A rounding of -1e6 leaves 1e6 + 1/1024
    // unexplained, which prints as 1e+06 with six digits.
    const char* logged;
  } cases[] = {
      {"mud rounding set to -1e6", roundingAt, -1e6, "its mud does not add up to its dirt books, unexplained 1e+06"},
      {"added mud 0.5 more", addedAt, 1.0 + kMarker, "its mud does not add up to its dirt books, unexplained 0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(w.ca.loadMap(w.good).whole());
    std::string bytes = goodBytes;
    std::memcpy(&bytes[c.at], &c.value, sizeof c.value);
    const std::string bad = w.dir + "/" + c.name + ".map";
    Write(bad, bytes);
    LogCapture log;
    const LoadOutcome outcome = w.ca.loadMap(bad);
    EXPECT_EQ(outcome.result, LoadOutcome::Result::NotWhole);
    EXPECT_EQ(outcome.problem, "its water state could not be read");
    EXPECT_NE(log.text().find(std::string("loadStateLocked error: Water state in map is out of balance (") + c.logged +
                              "), starting with an empty water world\n"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(w.ca.dirtTotals().inCells[DirtMud], 0.0) << "the water world starts empty";
    EXPECT_FALSE(w.ca.saveMap(""));
    EXPECT_TRUE(ReadFileText(bad) == bytes) << "the file changed";
  }
}

TEST(MapLoadProtection, TheFirstWorldOfAForeignFileIsEmptyAndNeverSavedOverIt) {
  const std::string dir = MakeTempDir("tn-protect-first");
  const std::string notes = dir + "/notes.txt";
  Write(notes, "not a map\n");
  Map map;
  Simulation ca;
  ca.allocate(map);
  LogCapture log;
  const LoadOutcome outcome = ca.loadMap(notes);
  EXPECT_EQ(outcome.result, LoadOutcome::Result::Refused);
  EXPECT_EQ(outcome.problem, "not a map file (no map header)");
  // No good world was loaded before, so unlike a refusal in a running world this one takes the
  // foreign path and sets the failure flag. The bare save below is therefore refused.
  EXPECT_EQ(map.currentPath, notes);
  EXPECT_EQ(map.width, Map::DefaultWidth);
  EXPECT_TRUE(ca.lastStateLoadFailed());
  EXPECT_EQ(ca.lastStateLoadProblem(), "not a map file (no map header)");
  const MapFileWrite refused = ca.saveMap("");
  EXPECT_FALSE(refused);
  EXPECT_EQ(ReadFileText(notes), "not a map\n");
  EXPECT_EQ(refused.problem, "it was not read whole (not a map file (no map header)), save under another name");
  // Saved under a name of its own, the world goes on as usual.
  EXPECT_TRUE(ca.saveMap(dir + "/mine.map"));
  EXPECT_FALSE(ca.lastStateLoadFailed());
  fs::remove_all(dir);
}

TEST(MapLoadProtection, AMissingFileIsNewAndAnEmptyOneIsReadWhole) {
  ProtectedWorld w;
  const LoadOutcome whole = w.ca.loadMap(w.good);
  EXPECT_EQ(whole.result, LoadOutcome::Result::Whole);
  EXPECT_EQ(whole.problem, "");
  // A missing file counts as a new map and not as a failure, so saving is not blocked. The file of
  // no bytes below also passes, though it has no map header either; the text file above is refused
  // for that.
  const LoadOutcome missing = w.ca.loadMap(w.dir + "/nothing.map");
  EXPECT_EQ(missing.result, LoadOutcome::Result::New);
  EXPECT_EQ(missing.problem, "");
  EXPECT_FALSE(w.ca.lastStateLoadFailed());
  Write(w.dir + "/empty.map", "");
  const LoadOutcome empty = w.ca.loadMap(w.dir + "/empty.map");
  EXPECT_EQ(empty.result, LoadOutcome::Result::Whole);
  EXPECT_FALSE(w.ca.lastStateLoadFailed());
  EXPECT_EQ(w.map.currentPath, w.dir + "/empty.map");
}

}  // namespace
}  // namespace tn::test
