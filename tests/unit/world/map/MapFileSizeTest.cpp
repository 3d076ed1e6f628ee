// A file larger than the largest map file is refused by its size, before anything of it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "MapTestSupport.h"
#include "TestPaths.h"
#include "world/map/MapFile.h"

using tn::test::LogCapture;

namespace {

// A sparse file of that size starting with a version-2 map header: no disk, no memory.
void MakeSparseMap(const std::string& path, uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  char header[5];
  std::memcpy(header, MapFileTag, sizeof MapFileTag);
  header[4] = char(MapFileVersion);
  ASSERT_EQ(::write(fd, header, sizeof header), ssize_t(sizeof header));
  ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
}

struct SizeCase {
  const char* name;
  uint64_t size;
  bool refused;
};

TEST(MapFileSize, AFileBeyondTheLargestMapIsRefusedBeforeItIsRead) {
  // The 3 GB row lies beyond the largest map the format holds.
  EXPECT_LT(MapFileLargestSize, uint64_t(3) << 30);
  const SizeCase cases[] = {
      {"3 GB", uint64_t(3) << 30, true},
      {"one byte beyond the largest", MapFileLargestSize + 1, true},
      // Read, and found damaged: a zero blob length with bytes after it.
      {"the largest", MapFileLargestSize, false},
  };
  tn::test::TempFolder dir("tn-mapsize");
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/huge.map";
    MakeSparseMap(path, c.size);
    Map map;
    map.putTile(7, 7, TileEarth, 0);
    LogCapture log;
    const MapFileRead read = map.load(path);
    if (c.refused) {
      const std::string reason = "not a map file (" + std::to_string(c.size) + " bytes, a map file holds at most " +
                                 std::to_string(MapFileLargestSize) + ")";
      EXPECT_EQ(read.status, MapFileStatus::Refused);
      EXPECT_EQ(read.problem, reason);
      EXPECT_NE(log.text().find("error: Map '" + path + "' not loaded: " + reason + "\n"), std::string::npos)
          << log.text();
      EXPECT_EQ(map.tileAt(7, 7, 0), TileEarth) << "nothing was taken from the file";
    } else {
      EXPECT_EQ(read.status, MapFileStatus::Damaged);
      EXPECT_TRUE(read.stateBlob.empty());
    }
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(uint64_t(info.st_size), c.size) << "the file is left as it was";
    ::unlink(path.c_str());
  }
}

TEST(MapFileSize, TheDefaultMapStillLoads) {
  Map map;
  const std::string path = tn::test::RuntimeDir() + "/data/game.map";
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  const MapFileRead read = map.load(path);
  EXPECT_EQ(read.status, MapFileStatus::Read);
  EXPECT_FALSE(read.stateBlob.empty());
}

}  // namespace
