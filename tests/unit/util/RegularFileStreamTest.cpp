// Streams over data files: a regular file of 1 byte to the bound is read, anything else (missing, FIFO,
// folder, device, empty, too large) gives none at once, with SDL's error saying why; a stream reads no
// more than the file held when it was opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SDL.h>

#include <filesystem>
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
  const std::string empty = dir.path() + "/empty.png";
  std::ofstream(empty, std::ios::binary).close();
  // Sparse: a file of gigabytes takes no room on the disk.
  const std::string huge = dir.path() + "/splash_loop.ogg";
  std::ofstream(huge, std::ios::binary) << "OggS";
  std::filesystem::resize_file(huge, std::uintmax_t(2) << 30);
  const std::string overBound = dir.path() + "/keyclick.ogg";
  std::ofstream(overBound, std::ios::binary) << "OggS";
  std::filesystem::resize_file(overBound, std::uintmax_t(kDataFileMaxBytes) + 1);
  struct Row {
    std::string path;
    std::string why;
  };
  const Row rows[] = {
      {fifo, "not a regular file"},  // no writer ever comes
      {dir.path(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.path() + "/missing.ogg", "No such file or directory"},
      {empty, "empty"},
      {huge, "larger than 16777216 bytes"},
      {overBound, "larger than 16777216 bytes"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RegularFileStream(row.path.c_str()), nullptr) << row.path;
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open " + row.path + ": " + row.why);
    std::string why;
    EXPECT_EQ(RegularFileStream(row.path.c_str(), why), nullptr) << row.path;
    EXPECT_EQ(why, row.why);
  }
  EXPECT_EQ(RegularFileStream(nullptr), nullptr);

  // A file of the bound's size itself is read.
  const std::string atBound = dir.path() + "/background.png";
  std::ofstream(atBound, std::ios::binary) << "PNG";
  std::filesystem::resize_file(atBound, std::uintmax_t(kDataFileMaxBytes));
  SDL_RWops* largest = RegularFileStream(atBound.c_str());
  ASSERT_NE(largest, nullptr) << SDL_GetError();
  EXPECT_EQ(SDL_RWsize(largest), kDataFileMaxBytes);
  EXPECT_EQ(SDL_RWseek(largest, -2, RW_SEEK_END), kDataFileMaxBytes - 2);
  EXPECT_EQ(SDL_RWread(largest, bytes, 1, sizeof bytes), 2u);
  EXPECT_EQ(SDL_RWclose(largest), 0);
}

TEST(RegularFileStream, ReadsNoMoreThanTheFileHeldWhenOpened) {
  tn::test::TempFolder dir("tn-stream-bound");
  const std::string file = dir.path() + "/tiles.png";
  std::ofstream(file, std::ios::binary) << "0123456789";
  SDL_RWops* stream = RegularFileStream(file.c_str());
  ASSERT_NE(stream, nullptr) << SDL_GetError();
  // The file grows after the check: the stream keeps to the ten bytes it was opened with.
  std::ofstream(file, std::ios::binary | std::ios::app) << std::string(100, 'x');
  EXPECT_EQ(SDL_RWsize(stream), 10);
  char bytes[64] = {};
  EXPECT_EQ(SDL_RWread(stream, bytes, 4, 16), 2u);  // two whole objects of four bytes, then the end
  EXPECT_EQ(std::string(bytes), "0123456789");
  EXPECT_EQ(SDL_RWtell(stream), 10);
  EXPECT_EQ(SDL_RWread(stream, bytes, 1, sizeof bytes), 0u);
  // Seeks stay within the file, as over memory.
  EXPECT_EQ(SDL_RWseek(stream, 5, RW_SEEK_END), 10);
  EXPECT_EQ(SDL_RWseek(stream, -20, RW_SEEK_CUR), 0);
  EXPECT_EQ(SDL_RWseek(stream, 3, RW_SEEK_SET), 3);
  EXPECT_EQ(SDL_RWread(stream, bytes, 3, 1), 1u);
  EXPECT_EQ(std::string(bytes, 3), "345");
  EXPECT_EQ(SDL_RWwrite(stream, "ab", 1, 2), 0u);
  EXPECT_EQ(SDL_RWclose(stream), 0);
}

}  // namespace
