// The running program end to end: the default map runs, ends through "shutdown" or a termination signal
// and is saved with its water; a map whose water state cannot be read is left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "world/map/Map.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "TestPaths.h"
#include "TileShapes.h"
#include "simulation/Simulation.h"
#include "world/state/WaterStatistics.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kBlobStart = 64 + 4 * 512 * 150 * 2 + 8;  // header, four layers, blob length

std::string Bytes(const fs::path& path) { return tn::test::ReadFileText(path.string()); }

class RunE2E : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::is_regular_file(map_)); }

  // Lets the program run until the refresh thread has painted frames (the water ticks meanwhile), then
  // ends it with "shutdown" on the console, which replies `bye`.
  tn::test::ProcessResult runAndShutDown(int frames, const std::string& bye = "Tarnvel shutdown. Bye!\n") {
    tn::test::RunningProgram program(map_.string(), {.workingDir = folder_.dir()});
    tn::test::ConsoleClient client(program.port());
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(client.command("test"), "64/32\n");
    const std::string draw = drawReportAfter(client, frames);
    EXPECT_TRUE(draw.starts_with("Cell layer: ")) << draw;
    EXPECT_NE(draw.find("view 1026x770\n"), std::string::npos) << draw;
    EXPECT_EQ(client.lastCommand("shutdown"), bye);
    return program.finish(tn::test::kFinishSeconds);
  }

  // The first "stat draw" report that counts at least that many painted frames (the last one after the
  // patience).
  static std::string drawReportAfter(tn::test::ConsoleClient& client, int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(tn::test::kFinishSeconds);
    std::string report;
    do {
      report = client.command("stat draw");
      int painted = 0;
      if (std::sscanf(report.c_str(), "Cell layer: %d frames", &painted) == 1 && painted >= frames) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return report;
  }

  tn::test::MapFolder folder_{"tn-run"};
  fs::path map_ = folder_.map();
};

TEST_F(RunE2E, TheDefaultMapRunsEndsWithStatusZeroAndIsSavedWithItsWater) {
  const std::string before = Bytes(map_);
  const tn::test::ProcessResult result = runAndShutDown(30);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  const std::string after = Bytes(map_);
  ASSERT_GT(after.size(), kBlobStart);
  EXPECT_NE(after, before);  // the water moved, and the save wrote it

  auto map = std::make_unique<Map>();
  ASSERT_EQ(tn::test::InstallGeneratedTileShapes(*map), 42);
  auto ca = std::make_unique<Simulation>();
  ca->allocate(*map);
  ASSERT_TRUE(ca->loadMap(map_.string()).whole());
  EXPECT_FALSE(ca->lastStateLoadFailed());
  WaterStatistics stats;
  ASSERT_TRUE(ca->statistics(stats));
  // The lake alone holds about 20 x 8 tiles of 64 cells with one unit each.
  EXPECT_GT(stats.cellWater, 5000.0);
  EXPECT_GT(stats.wetCells, 5000);
  EXPECT_NEAR(Unexplained(stats), 0.0, 1e-6);
}

TEST_F(RunE2E, AMapWhoseWaterStateCannotBeReadIsNotOverwritten) {
  std::string bytes = Bytes(map_);
  ASSERT_EQ(bytes.substr(kBlobStart, 4), "TNWS");
  bytes.replace(kBlobStart, 4, "XXXX");
  std::ofstream(map_, std::ios::binary | std::ios::trunc) << bytes;
  const tn::test::ProcessResult result = runAndShutDown(
      1, "Tarnvel shutdown, the map '" + map_.string() + "' is not saved: its water state could not be read. Bye!\n");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(Bytes(map_), bytes);
  EXPECT_NE(result.out.find("Not saving '" + map_.string() + "' on exit: its water state could not be read\n"),
            std::string::npos)
      << result.out;
}
TEST_F(RunE2E, TerminationSignalsEndTheProgramLikeShutdownAndSaveTheMap) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    const std::string before = Bytes(map_);
    tn::test::RunningProgram program(map_.string(), {.workingDir = folder_.dir()});
    tn::test::ConsoleClient client(program.port());
    EXPECT_TRUE(drawReportAfter(client, 10).starts_with("Cell layer: "));
    ASSERT_TRUE(program.sendSignal(signal));
    const tn::test::ProcessResult result = program.finish(tn::test::kFinishSeconds);
    EXPECT_EQ(result.status, 0) << signal << result.out << result.err;
    EXPECT_NE(Bytes(map_), before) << signal;
  }
}
TEST_F(RunE2E, ASecondSignalSoonAfterTheFirstDoesNotCutTheSaveShort) {
  const std::string before = Bytes(map_);
  tn::test::RunningProgram program(map_.string(), {.workingDir = folder_.dir()});
  tn::test::ConsoleClient client(program.port());
  EXPECT_TRUE(drawReportAfter(client, 10).starts_with("Cell layer: "));
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program.sendSignal(SIGINT);
  const tn::test::ProcessResult result = program.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(Bytes(map_), before);
}

TEST_F(RunE2E, ASignalWhileAConsoleChunkRunsStillSavesTheMap) {
  const std::string before = Bytes(map_);
  tn::test::RunningProgram program(map_.string(),
                                   {.environment = {{"TN_TCP_LUA", "full"}}, .workingDir = folder_.dir()});
  tn::test::ConsoleClient client(program.port());
  EXPECT_TRUE(drawReportAfter(client, 10).starts_with("Cell layer: "));
  // A chunk of few lines that each take long. It sends the signal itself, so the signal comes while it
  // runs (and only then: without the chunk the program would not end).
  client.send("os.execute('kill -TERM " + std::to_string(program.pid()) +
              "') for i = 1, 19000 do local s = string.rep('ab', 4e6) end\n");
  const tn::test::ProcessResult result = program.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(Bytes(map_), before);
}

TEST_F(RunE2E, AnExitSaveThatFailsIsNamedInTheShutdownReplyAndEndsWithStatusOne) {
  tn::test::RunningProgram program(map_.string(), {.workingDir = folder_.dir()});
  tn::test::ConsoleClient client(program.port());
  EXPECT_EQ(client.command("test"), "64/32\n");
  // The map's place becomes a folder: the save at the end cannot write there.
  fs::remove(map_);
  fs::create_directory(map_);
  EXPECT_EQ(client.lastCommand("shutdown"),
            "Tarnvel shutdown, but the map '" + map_.string() + "' could not be saved: it is a folder. Bye!\n");
  const tn::test::ProcessResult result = program.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find(": saveOnExit error: The map could not be saved on exit"), std::string::npos) << result.out;
  EXPECT_TRUE(fs::is_directory(map_));
}

}  // namespace
