// Executable folder, temporary folder order and plug-in suffix.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ParamText.h"
#include "ScopedEnv.h"
#include "platform/Platform.h"

namespace {
using tn::test::ScopedEnv;

// Checks which folder TempDir() picks for given values of TEMP, TMP and TMPDIR, one table row per
// test, and then the executable's folder and the plug-in suffix on Linux.
struct TempCase {
  const char* temp;
  const char* tmp;
  const char* tmpdir;
  const char* expected;
};

class TempDirOrder : public ::testing::TestWithParam<TempCase> {};
void PrintTo(const TempCase& c, std::ostream* out) {
  *out << tn::test::EnvSettings({{"TEMP", c.temp}, {"TMP", c.tmp}, {"TMPDIR", c.tmpdir}});
}

TEST_P(TempDirOrder, TakesFirstNonEmptyVariable) {
  const TempCase& c = GetParam();
  ScopedEnv temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir);
  EXPECT_EQ(TempDir(), c.expected);
}

// TEMP goes before TMP and TMP before TMPDIR; a null or empty value passes the choice on, down to
// /tmp. A trailing slash is dropped, except where the slash is the whole path.
INSTANTIATE_TEST_SUITE_P(Platform, TempDirOrder, ::testing::Values(
    TempCase{"/a", "/b", "/c", "/a"},
    TempCase{nullptr, "/b", "/c", "/b"},
    TempCase{"", "/b", "/c", "/b"},
    TempCase{nullptr, "", "/c", "/c"},
    TempCase{nullptr, nullptr, nullptr, "/tmp"},
    TempCase{"", "", "", "/tmp"},
    TempCase{"/scratch/", nullptr, nullptr, "/scratch"},
    TempCase{"/", nullptr, nullptr, "/"}));

TEST(Platform, ExecutableDirHoldsTheRunningTest) {
  std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // parent_path() leaves no slash at the end, so one is added to match ExecutableDir().
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/", dir);
}

TEST(Platform, PluginSuffixIsSharedObject) { EXPECT_STREQ(PluginSuffix(), ".so"); }
}  // namespace
