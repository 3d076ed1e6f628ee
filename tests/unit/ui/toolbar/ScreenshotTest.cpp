// The default screenshot file: "tarnvel.png" joined with "/" to the temporary folder, and F12 in a frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "ParamText.h"
#include "app/EngineFixture.h"
#include "ui/window/ScreenshotPath.h"

namespace {
using tn::test::ScopedEnv;

struct PathCase {
  const char* temp;
  const char* tmp;
  const char* tmpdir;
  const char* path;
};

class DefaultScreenshotPath : public ::testing::TestWithParam<PathCase> {};
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << tn::test::EnvSettings({{"TEMP", c.temp}, {"TMP", c.tmp}, {"TMPDIR", c.tmpdir}});
}

TEST_P(DefaultScreenshotPath, TempThenTmpThenTmpdirThenSlashTmp) {
  ScopedEnv temp("TEMP", GetParam().temp), tmp("TMP", GetParam().tmp), tmpdir("TMPDIR", GetParam().tmpdir);
  EXPECT_EQ(ScreenshotPath(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultScreenshotPath,
                         ::testing::Values(PathCase{"/a", "/b", "/c", "/a/tarnvel.png"},
                                           PathCase{"", "/b", "/c", "/b/tarnvel.png"},
                                           PathCase{nullptr, nullptr, "/scratch/", "/scratch/tarnvel.png"},
                                           PathCase{nullptr, "", "", "/tmp/tarnvel.png"}));

class F12Screenshot : public tn::test::RunningEngine {};

TEST_F(F12Screenshot, TheNextFrameWritesTheDefaultFileWithThePanels) {
  const std::string dir = tn::test::MakeTempDir("tn-shot");
  {
    ScopedEnv temp("TEMP", dir.c_str());
    key(SDLK_F12);
  }
  std::atomic<int32_t> running{1};
  engine_->frame(running);
  EXPECT_TRUE(std::filesystem::exists(dir + "/tarnvel.png"));
  EXPECT_EQ(engine_->labels.message->text(), "Screenshot: " + dir + "/tarnvel.png\n");
  std::filesystem::remove_all(dir);
}
}  // namespace
