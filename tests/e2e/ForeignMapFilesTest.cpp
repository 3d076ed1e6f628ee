// Foreign and damaged map files in the running program, given to --load or to the console's load: each
// is refused or reported as not read, and neither save nor the end of the program changes a byte of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"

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
