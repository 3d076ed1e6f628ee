// The scripts that start a Tarnvel and talk to it leave a Tarnvel that already runs alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "RunningProgram.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {
constexpr int kDefaultPort = 25000;

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The count of earth tiles in the soil line of stat water ("(1 earth tiles"): it changes only when tiles
// do, while the water beside it changes as the world runs.
std::string EarthTiles(const std::string& statWater) {
  const std::size_t from = statWater.find('(', statWater.find("\nSoil:"));
  const std::size_t to = statWater.find(" earth tiles", from);
  return to == std::string::npos ? "<no earth tiles>" : statWater.substr(from, to + 12 - from);
}

// A user's Tarnvel that listens where an old script would have driven it: the default port when that
// is free, else one the kernel gives.
class UsersProgram {
 public:
  explicit UsersProgram(const std::string& map) {
    for (int candidate : {kDefaultPort, tn::test::FreePort(), tn::test::FreePort()}) {
      port_ = candidate;
      process_ = std::make_unique<tn::test::ChildProcess>(
          TN_EXECUTABLE, std::vector<std::string>{"--window-size", "640x480", "--load", map},
          tn::test::Environment{{"SDL_VIDEODRIVER", "dummy"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"TN_PORT", std::to_string(port_)},
                                {"TN_BIND", ""}});
      if (listens()) return;
      process_->finish(0);
    }
    port_ = 0;
  }
  int port() const { return port_; }
  tn::test::ChildProcess& process() { return *process_; }

 private:
  bool listens() {
    const std::string line = "TCP console listening on 127.0.0.1 port " + std::to_string(port_) + "\n";
    for (int tenth = 0; tenth < 1200; ++tenth) {
      const std::string out = process_->out();
      if (out.find(line) != std::string::npos) return true;
      if (out.find("TCP console: cannot listen") != std::string::npos || process_->waitForExit(0)) return false;
      ::usleep(100000);
    }
    return false;
  }

  int port_ = 0;
  std::unique_ptr<tn::test::ChildProcess> process_;
};

TEST(ScriptsE2E, ScreenshotDrivesOnlyItsOwnProgram) {
  if (!ProgramOnPath("xvfb-run") || !ProgramOnPath("xauth")) GTEST_SKIP() << "needs xvfb-run and xauth (scripts/setup)";
  std::error_code error;
  // The script runs the program of the checkout's build/ folder.
  if (!fs::equivalent(tn::test::RuntimeDir(), tn::test::SourceDir() + "/build", error))
    GTEST_SKIP() << "the tests are not those of the checkout's build/ folder";

  tn::test::TempFolder dir("tn-scripts");
  const std::string map = dir.path() + "/user.map";
  UsersProgram user(map);
  ASSERT_NE(user.port(), 0) << user.process().out();
  tn::test::ConsoleClient client(user.port());
  ASSERT_EQ(client.command("set field 0 10 12 25"), "Setting tile 25 on layer 0 of position 10:12\n");
  ASSERT_EQ(client.command("save"), "'" + map + "' saved\n");
  const std::string soil = EarthTiles(client.command("stat water"));
  ASSERT_EQ(soil, "(1 earth tiles");
  const std::string bytes = tn::test::ReadFileText(map);
  const fs::file_time_type saved = fs::last_write_time(map);

  // Run from a shell that exported the user's port: lines that would clear and save a world, then the
  // script's own screenshot and shutdown. timeout ends the script with all it started (Xvfb, its
  // program) should it hang, so that a failure leaves nothing running.
  const std::string picture = dir.path() + "/shot.png";
  tn::test::ChildProcess script("/usr/bin/timeout",
                                {"-k", "10", "120", tn::test::SourceDir() + "/scripts/screenshot", picture, "0",
                                 "clear all", "save"},
                                {{"TN_PORT", std::to_string(user.port())}, {"SDL_VIDEODRIVER", ""}});
  const tn::test::ProcessResult run = script.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("> clear all\nCleared the map, all water is back in the reservoir\n"), std::string::npos)
      << run.out;
  EXPECT_GT(fs::file_size(picture, error), 0u) << error.message();

  EXPECT_EQ(client.command("test"), "64/32\n");
  EXPECT_EQ(EarthTiles(client.command("stat water")), soil);
  EXPECT_TRUE(tn::test::ReadFileText(map) == bytes) << "the map file was written again";
  EXPECT_TRUE(fs::last_write_time(map) == saved) << "the map file was written again";
  client.send("shutdown\n");
  EXPECT_EQ(user.process().finish(tn::test::kFinishSeconds).status, 0);
}
}  // namespace
