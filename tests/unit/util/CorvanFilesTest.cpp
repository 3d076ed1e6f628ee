// Base names, folder creation (also for very long paths), file sizes and the debug value file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileText.h"
#include "ScopedEnv.h"
#include "TestPaths.h"
#include "util/CorvanFiles.h"

namespace fs = std::filesystem;

namespace {
// Runs the path helpers against real files and folders below dir_, so results come from the file
// system itself. Failure is read from return values: 0 for the folder and existence calls, while
// the two size functions answer differently for a missing file. The debug value test redirects
// TEMP into the same folder before it writes.
class CorvanFiles : public ::testing::Test {
 protected:
  tn::test::TempFolder dir_{"corvan-files"};
};

TEST(CorvanBaseName, PartAfterTheLastSeparator) {
  EXPECT_STREQ(CorvanBaseName("data/maps/tal.map"), "tal.map");
  EXPECT_STREQ(CorvanBaseName("tal.map"), "tal.map");
  EXPECT_STREQ(CorvanBaseName("data/"), "");
}

TEST_F(CorvanFiles, MakeDirsCreatesEveryLevel) {
  std::string path = dir_.path() + "/a/b/c/";
  EXPECT_EQ(CorvanMakeDirs(path.c_str()), 1);
  EXPECT_EQ(CorvanIsDirectory((dir_.path() + "/a").c_str()), 1);
  EXPECT_EQ(CorvanIsDirectory((dir_.path() + "/a/b").c_str()), 1);
  EXPECT_EQ(CorvanIsDirectory((dir_.path() + "/a/b/c").c_str()), 1);
  EXPECT_EQ(CorvanMakeDirs(path.c_str()), 1);  // existing folders count as success
}

TEST_F(CorvanFiles, MakeDirsRefusesWhatCannotBeAFolder) {
  std::ofstream(dir_.path() + "/file") << "x";
  // A plain file stands where a parent folder would be needed, so nothing can be created below it.
  EXPECT_EQ(CorvanMakeDirs((dir_.path() + "/file/sub").c_str()), 0);
  EXPECT_EQ(CorvanMakeDirs(""), 0);
  EXPECT_EQ(CorvanMakeDirs(nullptr), 0);
  // Success for something that already exists holds for folders; a plain file of that name gives
  // 0.
  EXPECT_EQ(CorvanMakeDir((dir_.path() + "/file").c_str()), 0);
}

TEST_F(CorvanFiles, MakeDirsOfAPathLongerThanAnyBufferFailsCleanly) {
  std::string path = dir_.path();
  while (path.size() < 6000) path += "/" + std::string(100, 'd');
  // Each round adds 101 characters, so the path passes 6000, beyond the 4096 bytes Linux takes for
  // a path. Single names stay at 100 characters, so it is the total length that fails.
  EXPECT_EQ(CorvanMakeDirs(path.c_str()), 0);
}

TEST_F(CorvanFiles, ExistenceAndSizes) {
  std::string file = dir_.path() + "/sized.bin";
  std::ofstream(file, std::ios::binary) << std::string(1234, 'z');
  EXPECT_EQ(CorvanPathExists(file.c_str()), 1);
  EXPECT_EQ(CorvanPathExists(dir_.path().c_str()), 1);
  EXPECT_EQ(CorvanIsDirectory(file.c_str()), 0);
  EXPECT_EQ(CorvanFileSize64(file.c_str()), 1234);
  EXPECT_EQ(CorvanFileSize(file.c_str()), 1234u);

  std::string missing = dir_.path() + "/missing";
  EXPECT_EQ(CorvanPathExists(missing.c_str()), 0);
  // A size of 0 does not prove that the file exists. The 32-bit function keeps the two apart by
  // returning 0xFFFFFFFF on failure.
  EXPECT_EQ(CorvanFileSize64(missing.c_str()), 0);
  EXPECT_EQ(CorvanFileSize(missing.c_str()), 0xFFFFFFFFu);
  EXPECT_EQ(CorvanFileSize(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(CorvanPathExists(nullptr), 0);
}

TEST_F(CorvanFiles, DebugValueAppendsIntoTheTempFolder) {
  // The path is built from TEMP, so the variable must be set before the calls below and stay set
  // until the last of them.
  tn::test::ScopedEnv temp("TEMP", dir_.path().c_str());
  EXPECT_EQ(CorvanDebugValuePath(), dir_.path() + "/debug_value.txt");
  CorvanDebugValue("ticks", 5);
  CorvanDebugValue("delta", -3);
  EXPECT_EQ(tn::test::ReadFileText(dir_.path() + "/debug_value.txt"), "ticks: 5\ndelta: -3\n");
}
}  // namespace
