// Foreign and damaged map files in the running program, given to --load or to the console's load: each
// is refused or reported as not read, and neither save nor the end of the program changes a byte of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "TestPaths.h"
#include "simulation/Simulation.h"
#include "world/map/Map.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

constexpr size_t kLayerBytes = size_t(512) * 150 * 2;
constexpr size_t kLengthOffset = 64 + 4 * kLayerBytes;
constexpr size_t kBlobStart = kLengthOffset + 8;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The file's bytes, or its kind when it is no regular file.
std::string Fingerprint(const std::string& path) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) return "link " + fs::read_symlink(path, error).string();
  if (fs::is_regular_file(path, error)) {
    const std::string bytes = ReadFileText(path);
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return "kind " + std::to_string(int(fs::status(path, error).type()));
}

struct BadMap {
  std::string name;
  // Makes the file at path from the bytes of a good map (a copy of the default map).
  std::function<void(const std::string& path, std::string goodBytes)> make;
  bool refused;  // not a map file; else a map whose water state is not read
};
void PrintTo(const BadMap& c, std::ostream* out) { *out << c.name; }

std::string Cut(std::string bytes, size_t size) { return bytes.substr(0, size); }

// The length of an old (version-0) map: header, tile layers and 7 bytes for each of the grid's cells.
constexpr size_t kOldMapSize = 64 + 4 * kLayerBytes + size_t(4096) * 1200 * 7;

// The default landscape under water, saved as the program saves: its water state is longer than the
// old cell layers, as those of busy worlds are (77 to 129 MB). Made once.
const std::string& FloodedMapBytes(const std::string& goodBytes) {
  static const std::string bytes = [&goodBytes] {
    TempFolder folder("tn-flooded");
    const std::string source = folder.path() + "/source.map";
    const std::string saved = folder.path() + "/flooded.map";
    Write(source, goodBytes);
    auto map = std::make_unique<Map>();
    auto simulation = std::make_unique<Simulation>();
    EXPECT_EQ(map->load(source).status, MapFileStatus::Read);
    simulation->allocate(*map);
    EXPECT_TRUE(simulation->loadMap(source).whole());
    for (int y = 0; y < map->cellHeight; ++y)
      for (int x = 0; x < map->cellWidth; ++x)
        if (!simulation->core.isSolidForFlow(x, y)) simulation->core.placeWater(x, y, 1.0f);
    EXPECT_TRUE(simulation->saveMap(saved));
    // Whole as saved: only the flipped version byte makes it a damaged map.
    EXPECT_EQ(std::make_unique<Map>()->load(saved).status, MapFileStatus::Read);
    return ReadFileText(saved);
  }();
  return bytes;
}

const std::vector<BadMap> kBadMaps = {
    {"text file", [](const std::string& p, std::string) { Write(p, "[settings]\nvolume=3\n"); }, true},
    {"FIFO", [](const std::string& p, std::string) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
    {"symlink to a text file",
     [](const std::string& p, std::string) {
       Write(p + ".txt", "notes\n");
       fs::create_symlink(fs::path(p + ".txt").filename(), p);
     },
     true},
    {"tag flipped", [](const std::string& p, std::string b) { b[3] = 'X'; Write(p, b); }, true},
    {"version 3", [](const std::string& p, std::string b) { b[4] = 3; Write(p, b); }, true},
    {"cut in the layers", [](const std::string& p, std::string b) { Write(p, Cut(b, 64 + 2 * kLayerBytes + 7)); },
     false},
    {"cut in the length", [](const std::string& p, std::string b) { Write(p, Cut(b, kLengthOffset + 4)); }, false},
    {"cut in the blob", [](const std::string& p, std::string b) { Write(p, Cut(b, b.size() - 100)); }, false},
    {"length one too large",
     [](const std::string& p, std::string b) {
       uint64_t length = 0;
       std::memcpy(&length, &b[kLengthOffset], sizeof length);
       ++length;
       std::memcpy(&b[kLengthOffset], &length, sizeof length);
       Write(p, b);
     },
     false},
    {"version byte 0", [](const std::string& p, std::string b) { b[4] = 0; Write(p, b); }, false},
    {"version byte 0 on a big map",
     [](const std::string& p, const std::string& good) {
       std::string b = FloodedMapBytes(good);
       ASSERT_GT(b.size(), kOldMapSize);
       b[4] = 0;
       Write(p, b);
     },
     false},
    {"blob length 0",
     [](const std::string& p, std::string b) {
       std::memset(&b[kLengthOffset], 0, 8);
       Write(p, b);
     },
     false},
    {"one blob double set to 1e30",
     [](const std::string& p, std::string b) {
       const double huge = 1e30;
       std::memcpy(&b[kBlobStart + 20], &huge, sizeof huge);  // the reservoir
       Write(p, b);
     },
     false},
};

class BadMapAtStartE2E : public ::testing::TestWithParam<BadMap> {};

TEST_P(BadMapAtStartE2E, StartsEmptyAndNeitherSaveNorTheEndTouchesTheFile) {
  MapFolder folder("tn-badmap");
  const std::string good = ReadFileText(folder.map());
  ASSERT_GT(good.size(), kBlobStart);
  const std::string bad = folder.path("bad.map");
  GetParam().make(bad, good);
  const std::string before = Fingerprint(bad);

  RunningProgram program(bad, {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  const std::string save = client.command("save");
  EXPECT_TRUE(save.starts_with("Can't save '" + bad + "': it was not read whole (")) << save;
  const std::string why = GetParam().refused ? "not a map file (" : "its water state could not be read";
  const std::string bye = client.lastCommand("shutdown");
  EXPECT_TRUE(bye.starts_with("Tarnvel shutdown, the map '" + bad + "' is not saved: " + why)) << bye;
  const ProcessResult result = program.finish(kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(Fingerprint(bad), before);
  EXPECT_NE(result.out.find("Not saving '" + bad + "' on exit: " + why), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Table, BadMapAtStartE2E, ::testing::ValuesIn(kBadMaps),
                         [](const ::testing::TestParamInfo<BadMap>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(BadMapLoadE2E, TheConsoleRefusesOrReportsEachAndNoSaveTouchesThem) {
  MapFolder folder("tn-badload");
  const std::string good = ReadFileText(folder.map());
  std::vector<std::pair<std::string, std::string>> made;  // path, fingerprint
  for (size_t i = 0; i < kBadMaps.size(); ++i) {
    const std::string path = folder.path("bad" + std::to_string(i) + ".map");
    kBadMaps[i].make(path, good);
    made.emplace_back(path, Fingerprint(path));
  }
  fs::create_directory(folder.path("folder.map"));

  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  EXPECT_EQ(client.command("load " + folder.path("folder.map")),
            "Map '" + folder.path("folder.map") + "' not found (see 'maps')\n");
  for (size_t i = 0; i < kBadMaps.size(); ++i) {
    SCOPED_TRACE(kBadMaps[i].name);
    const std::string& path = made[i].first;
    // Back to the good world first: a refused file leaves it running, and a bare save goes to its own file.
    ASSERT_EQ(client.command("load " + folder.map()), "'" + folder.map() + "' loaded\n");
    const std::string reply = client.command("load " + path);
    if (kBadMaps[i].refused) {
      // A FIFO is no map file at all: not found, and never opened.
      const bool regular = fs::is_regular_file(path);
      EXPECT_TRUE(reply.starts_with(regular ? "Can't load '" + path + "': not a map file ("
                                            : "Map '" + path + "' not found (see 'maps')"))
          << reply;
      EXPECT_EQ(client.command("save"), "'" + folder.map() + "' saved\n");
    } else {
      EXPECT_EQ(reply, "'" + path +
                           "' loaded, but its water state could not be read: the water world starts empty (see the "
                           "log)\n");
      EXPECT_TRUE(client.command("save").starts_with("Can't save '" + path + "': it was not read whole ("));
    }
    EXPECT_EQ(Fingerprint(path), made[i].second);
  }
  // The program ends on the last damaged map: the exit save leaves it alone too.
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown, the map '" + made.back().first +
                                                "' is not saved: its water state could not be read. Bye!\n");
  const ProcessResult result = program.finish(kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  for (const auto& [path, fingerprint] : made) EXPECT_EQ(Fingerprint(path), fingerprint) << path;
}

}  // namespace
}  // namespace tn::test
