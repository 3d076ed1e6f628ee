// Broken data files in the program's tree: a sound of gigabytes leaves the start as small as usual, and
// every picture, font or sound that does not load is named once in the log with why; the program runs on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "RunningProgram.h"
#include "RuntimeTree.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace tn::test {
namespace {

// The most the program has held resident since it began, in KiB.
long PeakResidentOf(int pid) {
  const std::string status = ReadFileText("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

void KeepBytes(const std::string& path, std::uintmax_t size) {
  const std::string bytes = ReadFileText(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, size);
}

constexpr std::uintmax_t kTwoGiB = std::uintmax_t(2) << 30;

struct BrokenFile {
  const char* name;
  const char* file;  // null: the tree as built
  void (*make)(const std::string& path);
  const char* why;  // what the warning says after the file's name; null: no warning at all
};

const BrokenFile kBrokenFiles[] = {
    {"as built", nullptr, nullptr, nullptr},
    // Its first Ogg page, then gigabytes of nothing: the loader would scan it all through.
    {"a 2 GB sparse splash loop",
     "data/splash_loop.ogg",
     [](const std::string& p) {
       KeepBytes(p, 4096);
       fs::resize_file(p, kTwoGiB);
     },
     "larger than 16777216 bytes"},
    // Nothing but zeros: the loader would read it whole.
    {"a 2 GB sparse key click", "data/keyclick.ogg",
     [](const std::string& p) {
       KeepBytes(p, 0);
       fs::resize_file(p, kTwoGiB);
     },
     "larger than 16777216 bytes"},
    {"an empty tile picture", "data/tiles.png", [](const std::string& p) { KeepBytes(p, 0); }, "empty"},
    {"a truncated console font", "data/VeraMono.ttf", [](const std::string& p) { KeepBytes(p, 24612); },
     "not a font SDL can read (Couldn't load font file)"},
    {"a cut background", "data/background.png", [](const std::string& p) { KeepBytes(p, 30000); },
     "not a picture SDL can read (Error reading the PNG file.)"},
    {"a missing background", "data/background.png", [](const std::string& p) { fs::remove(p); },
     "No such file or directory"},
    {"a drip that is no sound", "data/drip_water2.ogg",
     [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "no sound at all"; },
     "not a sound SDL can read (Unrecognized audio format)"},
};

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(BrokenDataFilesE2E, EachIsNamedOnceWithWhyAndTheStartStaysAsSmallAsUsual) {
  long usualPeakKiB = 0;
  for (const BrokenFile& row : kBrokenFiles) {
    SCOPED_TRACE(row.name);
    RuntimeTree tree("tn-broken-data");
    if (row.file) row.make(tree.path(row.file));
    fs::copy_file(PristineDefaultMap(), tree.path("data/maps/world.map"));
    RunningProgram program("world", {.executable = tree.executable()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    // The console answers once the start is done: every data file has been read by then.
    EXPECT_EQ(client.command("test"), "64/32\n");
    const long peakKiB = PeakResidentOf(program.pid());
    ASSERT_GT(peakKiB, 0);
    if (!row.file) usualPeakKiB = peakKiB;
    // Read whole, the 2 GB file took the start to 2.1 GB; room for the ordinary spread of a start.
    EXPECT_LT(peakKiB, usualPeakKiB + 256 * 1024) << "usual " << usualPeakKiB << " KiB";
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    if (!row.file) {
      EXPECT_EQ(Count(result.out, "Data file '"), 0u) << result.out;
      continue;
    }
    EXPECT_EQ(Count(result.out, "Data file '"), 1u) << result.out;
    EXPECT_NE(result.out.find(" warn: Data file '" + std::string(row.file) + "' not loaded: " + row.why + "\n"),
              std::string::npos)
        << result.out;
  }
}

}  // namespace
}  // namespace tn::test
