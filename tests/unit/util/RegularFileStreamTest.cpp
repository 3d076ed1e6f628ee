// Streams over data files: a regular file is read, anything else (missing, FIFO, folder, device) gives
// none at once, with SDL's error saying why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "TestPaths.h"
#include "util/RegularFileStream.h"

namespace {

TEST(RegularFileStream, ReadsARegularFileAndRefusesEverythingElseWithoutWaiting) {
  tn::test::TempFolder dir("tn-stream");
  const std::string file = dir.path() + "/tiles.png";
  std::ofstream(file, std::ios::binary) << "picture bytes";
  SDL_RWops* stream = RegularFileStream(file.c_str());
  ASSERT_NE(stream, nullptr) << SDL_GetError();
  char bytes[32] = {};
  EXPECT_EQ(SDL_RWread(stream, bytes, 1, sizeof bytes), 13u);
  EXPECT_EQ(std::string(bytes), "picture bytes");
  EXPECT_EQ(SDL_RWclose(stream), 0);

  const std::string fifo = dir.path() + "/VeraMono.ttf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    std::string path;
    std::string error;
  };
  const Row rows[] = {
      {fifo, "Couldn't open " + fifo + ": not a regular file"},  // no writer ever comes
      {dir.path(), "Couldn't open " + dir.path() + ": not a regular file"},
      {"/dev/zero", "Couldn't open /dev/zero: not a regular file"},
      {dir.path() + "/missing.ogg", "Couldn't open " + dir.path() + "/missing.ogg: No such file or directory"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RegularFileStream(row.path.c_str()), nullptr) << row.path;
    EXPECT_EQ(std::string(SDL_GetError()), row.error);
  }
  EXPECT_EQ(RegularFileStream(nullptr), nullptr);
}

}  // namespace
