// Data files that do not load: one warning each, naming the file and why, the same words for every kind.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CapturedLog.h"
#include "TestPaths.h"
#include "util/CorvanLog.h"
#include "util/DataFileLog.h"

namespace {

// Checks the warnings for data files that fail to load. Failure comes in two stages:
// DataFileStream returns null when a file is missing, empty or too large, while DataFileNotLoaded
// is called after a stream was opened but its content could not be used. Both write to the log
// captured in log_, and Warnings() cuts out the part that does not vary. Repeated failures of one
// file must add no further line.
class DataFileWarnings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log_.open()); }
  // The log's lines from the level word on: the time stamp and source position vary.
  std::string Warnings() {
    std::string text = log_.text(), out;
    // Each hit is copied up to and including its line break. If the last line had none, npos + 1
    // would be 0 and the length would wrap to a huge value, so the rest of the text would be
    // taken.
    for (std::size_t at = text.find("warn: "); at != std::string::npos; at = text.find("warn: ", at + 1))
      out += text.substr(at, text.find('\n', at) + 1 - at);
    return out;
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  tn::test::TempFolder dir_{"tn-data-warnings"};
  tn::test::CapturedLog log_;
};

TEST_F(DataFileWarnings, EachFileThatDoesNotOpenIsNamedOnceWithWhy) {
  const std::string ordinary = write("splash_loop.ogg", "OggS and the rest");
  const std::string empty = write("tiles.png", "");
  const std::string huge = write("keyclick.ogg", "OggS");
  // Grows the file to 2 GiB, far over the limit of 16777216 bytes, without writing that data; file
  // systems with sparse files use hardly any space for it.
  std::filesystem::resize_file(huge, std::uintmax_t(2) << 30);
  const std::string missing = dir_.path() + "/VeraMono.ttf";
  // Three rounds make three failures per file, yet one warning each is expected. The file that
  // opens adds none.
  for (int round = 0; round < 3; ++round) {
    SDL_RWops* stream = DataFileStream(ordinary.c_str());
    ASSERT_NE(stream, nullptr);
    // The caller owns the stream it gets and has to close it.
    SDL_RWclose(stream);
    for (const std::string& path : {empty, huge, missing}) EXPECT_EQ(DataFileStream(path.c_str()), nullptr) << path;
  }
  EXPECT_EQ(Warnings(), "warn: Data file '" + empty + "' not loaded: empty\n"
                        "warn: Data file '" + huge + "' not loaded: larger than 16777216 bytes\n"
                        "warn: Data file '" + missing + "' not loaded: No such file or directory\n");
}

TEST_F(DataFileWarnings, AFileSdlCannotReadIsNamedWithSdlsWords) {
  // The file has content, so opening it succeeds and only decoding could fail.
  const std::string picture = write("background.png", "no picture");
  const std::string font = write("Vera.ttf", "no font");
  SDL_RWops* stream = DataFileStream(picture.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_STREQ(SDL_GetError(), "");  // an error of an earlier call is not taken for the load's
  SDL_RWclose(stream);
  // Sets by hand the error a failed decoder would leave, since the warning takes its bracketed
  // reason from SDL's error text.
  SDL_SetError("Unsupported image format");
  DataFileNotLoaded(picture.c_str(), DataFileKind::Picture);
  DataFileNotLoaded(picture.c_str(), DataFileKind::Picture);
  // With the error cleared, the font warning must end without brackets instead of repeating the
  // picture's reason.
  SDL_ClearError();
  DataFileNotLoaded(font.c_str(), DataFileKind::Font);
  SDL_SetError("Unrecognized audio format");
  DataFileNotLoaded("data/drip_water1.ogg", DataFileKind::Sound);
  EXPECT_EQ(Warnings(), "warn: Data file '" + picture + "' not loaded: not a picture SDL can read (Unsupported image format)\n"
                        "warn: Data file '" + font + "' not loaded: not a font SDL can read\n"
                        "warn: Data file 'data/drip_water1.ogg' not loaded: not a sound SDL can read (Unrecognized audio format)\n");
}

}  // namespace
