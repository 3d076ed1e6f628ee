// Path tests that never throw and file writes that report every failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileText.h"
#include "TestPaths.h"
#include "util/FileFunctions.h"

namespace fs = std::filesystem;

namespace {
using tn::test::ReadFileText;

// Tests path queries and file writes on real files in dir_, plus two Linux devices. Queries must
// answer false where the file system reports an error, and writes must return false when the data
// does not arrive. Success is confirmed by reading the file back.
class FileFunctions : public ::testing::Test {
 protected:
  tn::test::TempFolder dir_{"file-functions"};
};

TEST_F(FileFunctions, PathExistsForAnyKindOfObject) {
  std::ofstream(dir_.path() + "/file") << "x";
  // The link leads to a device, so the target is neither a plain file nor a folder and must still
  // count as existing.
  fs::create_symlink("/dev/null", dir_.path() + "/link");
  EXPECT_EQ(PathSeparator(), "/");
  EXPECT_TRUE(PathExists(dir_.path()));
  EXPECT_TRUE(PathExists(dir_.path() + "/file"));
  EXPECT_TRUE(PathExists(dir_.path() + "/link"));
  EXPECT_FALSE(PathExists(dir_.path() + "/missing"));
  EXPECT_TRUE(IsDirectory(dir_.path()));
  EXPECT_FALSE(IsDirectory(dir_.path() + "/file"));
}

TEST_F(FileFunctions, FailedStatusQueriesAreFalseNotExceptions) {
  std::ofstream(dir_.path() + "/file") << "x";
  // A name of 5000 characters makes the status query itself fail instead of reporting a missing
  // file; the std::filesystem calls without an error code throw in that case.
  std::string tooLong = dir_.path() + "/" + std::string(5000, 'n');
  EXPECT_NO_THROW(EXPECT_FALSE(PathExists(tooLong)));
  EXPECT_NO_THROW(EXPECT_FALSE(IsDirectory(tooLong)));
  EXPECT_NO_THROW(EXPECT_FALSE(PathExists(dir_.path() + "/file/under-a-file")));
  EXPECT_NO_THROW(EXPECT_FALSE(PathExists("")));
}

TEST_F(FileFunctions, OnlyANameTheFileSystemRefusesIsTooLong) {
  std::ofstream(dir_.path() + "/file") << "x";
  // 255 bytes is the usual limit for one name on Linux. Creating the file shows that this length
  // is still accepted.
  const std::string longest = dir_.path() + "/" + std::string(255, 'n');
  std::ofstream(longest) << "x";
  struct Row {
    std::string path;
    bool tooLong;
  };
  // 256 is one over the limit, and a long name in the middle of a path counts too. The last row
  // has no long name: 5200 slashes push the whole path over the limit, though it would otherwise
  // lead to the existing file.
  const Row rows[] = {
      {dir_.path() + "/file", false},
      {dir_.path() + "/missing", false},
      {longest, false},
      {dir_.path() + "/" + std::string(255, 'm'), false},
      {"", false},
      {dir_.path() + "/" + std::string(256, 'n'), true},
      {dir_.path() + "/" + std::string(260, 'n') + "/under", true},
      {dir_.path() + std::string(1200, '/') + std::string(4000, '/') + "file", true},
  };
  for (const Row& row : rows) EXPECT_EQ(NameTooLong(row.path), row.tooLong) << row.path.size();
}

TEST_F(FileFunctions, WriteTextFileStopsAtTheFirstZero) {
  std::string path = dir_.path() + "/text.txt";
  std::ofstream(path) << "older and longer content";
  // The length of 5 keeps the zero inside the string. The call still reports success, although
  // only the two bytes before the zero are written.
  EXPECT_TRUE(WriteTextFile(path, std::string("ab\0cd", 5)));
  EXPECT_EQ(ReadFileText(path), "ab");
}

TEST_F(FileFunctions, WriteBytesReplacesOrAppends) {
  std::string path = dir_.path() + "/bytes.bin";
  const char bytes[] = {'1', '\0', '2'};
  // The count decides here, so the zero byte is written, unlike in WriteTextFile.
  EXPECT_TRUE(WriteBytesToFile(bytes, 3, path, false));
  EXPECT_TRUE(WriteBytesToFile(bytes, 1, path, true));
  // An octal escape ends after three digits, so "1\0002" is 1, zero, 2. The appended 1 makes four
  // bytes, and the length is needed because of the zero.
  EXPECT_EQ(ReadFileText(path), std::string("1\0002" "1", 4));
  EXPECT_TRUE(WriteBytesToFile(bytes, 1, path, false));
  EXPECT_EQ(ReadFileText(path), "1");
  EXPECT_FALSE(WriteBytesToFile(nullptr, 1, path, false));
  EXPECT_FALSE(WriteBytesToFile(bytes, 1, "", false));
}

TEST_F(FileFunctions, WritesReportFailure) {
  EXPECT_FALSE(WriteTextFile(dir_.path() + "/missing/folder/x.txt", "text"));
  EXPECT_FALSE(WriteBytesToFile("x", 1, dir_.path() + "/missing/x.bin", false));
  // The skip leaves the test at once, so the checks that need no device come before it.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The device takes the open but refuses every byte: the failure shows only at flush time.
  EXPECT_FALSE(WriteTextFile("/dev/full", "text"));
  EXPECT_FALSE(WriteBytesToFile("abc", 3, "/dev/full", true));
}
}  // namespace
