// Temporary names beside a target: short whatever the target's length, one family per target, and
// stale only when their process is gone or is this one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "util/TemporaryName.h"

namespace {

// A pid that names no process now: a child that has ended and been reaped.
long EndedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return long(child);
}

TEST(TemporaryName, FitsBesideEveryTargetThatFitsAndTellsTargetsApart) {
  for (const std::size_t length : {1u, 20u, 244u, 250u, 255u}) {
    const std::string target(length, 'm');
    const std::string name = tn::NextTemporaryName(target);
    EXPECT_LT(name.size(), 60u) << length;
    EXPECT_EQ(name.front(), '.') << length;
    EXPECT_EQ(name.find('/'), std::string::npos) << length;
    EXPECT_NE(tn::NextTemporaryName(target), name) << length;  // a fresh one each time
  }
  EXPECT_NE(tn::TemporaryName("tal.map", 4242, 7), tn::TemporaryName("tal2.map", 4242, 7));
  EXPECT_NE(tn::TemporaryName("tal.map", 4242, 7), tn::TemporaryName("tal.map", 4243, 7));
  // The digits (FNV-1a of the name) are the same in every process: a later run finds what an earlier one left.
  EXPECT_EQ(tn::TemporaryName("tal.map", 4242, 7), ".a888c98096937bc6.tmp-4242-7");
}

TEST(TemporaryName, StaleOnlyWhenItsProcessIsGoneOrIsThisOne) {
  const std::string target(255, 'm');
  const long ended = EndedPid();
  struct Row {
    const char* what;
    std::string name;
    bool stale;
  };
  const Row rows[] = {
      {"of an ended process", tn::TemporaryName(target, ended, 3), true},
      {"of this process", tn::TemporaryName(target, long(getpid()), 99), true},
      {"of a running process", tn::TemporaryName(target, 1, 0), false},  // pid 1 always runs
      {"of another target", tn::TemporaryName("other.map", ended, 1), false},
      {"of a shorter name", target.substr(0, 200) + ".tmp-" + std::to_string(ended) + "-3", false},
      {"of an earlier save of tal.map", "tal.map.tmp-" + std::to_string(ended) + "-3", false},
      {"with no pid", tn::TemporaryName(target, ended, 3).substr(0, 22) + "notes", false},
      {"the target itself", target, false},
  };
  for (const Row& row : rows) EXPECT_EQ(tn::IsStaleTemporary(row.name, target), row.stale) << row.what;
  EXPECT_TRUE(tn::IsStaleTemporary("tal.map.tmp-" + std::to_string(ended) + "-3", "tal.map"));
  EXPECT_FALSE(tn::IsStaleTemporary("tal.map.tmp-1-0", "tal.map"));
  EXPECT_FALSE(tn::IsStaleTemporary("tal.map.tmp-" + std::to_string(ended) + "-3-4", "tal.map"));
}

}  // namespace
