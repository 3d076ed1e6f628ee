// The real program under a file-size limit (ulimit -f): a save that would pass it fails with a reply,
// leaves no temporary file and the old map, and the program runs on; the exit save fails with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"

namespace fs = std::filesystem;

namespace {

// A shell that lowers the limit, then becomes the program: the limit holds from its first instruction.
// 1000 blocks (512 KB in dash, 1 MB in bash) are less than the four tile layers of the smallest map.
std::string WriteLimitedStarter(const tn::test::MapFolder& folder) {
  const std::string path =
      folder.write("limited.sh", std::string("#!/bin/sh\nulimit -f 1000\nexec '") + TN_EXECUTABLE + "' \"$@\"\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileSizeLimitE2E, ASaveBeyondTheLimitFailsWithAReplyAndTheProgramRunsOn) {
  tn::test::MapFolder folder("tn-fsize");
  const std::string map = folder.map();
  const std::string before = tn::test::ReadFileText(map);
  ASSERT_GT(before.size(), 1000u * 1024u);
  tn::test::RunningProgram program(map, {.workingDir = folder.dir(), .executable = WriteLimitedStarter(folder)});
  tn::test::ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();

  EXPECT_EQ(client.command("save"), "Can't save '" + map + "': File too large\n");
  EXPECT_EQ(client.command("save " + folder.path("other.map")),
            "Can't save '" + folder.path("other.map") + "': File too large\n");
  // Still running, the old map as it was, and no temporary file beside it.
  EXPECT_EQ(client.command("test"), "64/32\n");
  EXPECT_EQ(tn::test::ReadFileText(map), before);
  EXPECT_EQ(FileNames(folder.dir()), (std::vector<std::string>{"limited.sh", "world.map"}));

  EXPECT_EQ(client.lastCommand("shutdown"),
            "Tarnvel shutdown, but the map '" + map + "' could not be saved: File too large. Bye!\n");
  const tn::test::ProcessResult result = program.finish(tn::test::kFinishSeconds);
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("Error writing map '" + map + "': File too large"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("The map could not be saved on exit to '" + map + "'"), std::string::npos) << result.out;
  EXPECT_EQ(tn::test::ReadFileText(map), before);
  EXPECT_EQ(FileNames(folder.dir()), (std::vector<std::string>{"limited.sh", "world.map"}));
}

}  // namespace
