// Executable folder, temporary folder order and plug-in suffix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace {
// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct TempCase {
  const char* temp;
  const char* tmp;
  const char* tmpdir;
  const char* expected;
};

class TempDirOrder : public ::testing::TestWithParam<TempCase> {};

TEST_P(TempDirOrder, TakesFirstNonEmptyVariable) {
  const TempCase& c = GetParam();
  ScopedEnv temp("TEMP", c.temp), tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir);
  EXPECT_EQ(TempDir(), c.expected);
}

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
  EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/", dir);
}

TEST(Platform, PluginSuffixIsSharedObject) { EXPECT_STREQ(PluginSuffix(), ".so"); }
}  // namespace
