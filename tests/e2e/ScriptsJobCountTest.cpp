// CMAKE_BUILD_PARALLEL_LEVEL holds every build and every test run of scripts/test and scripts/tsan to N
// jobs, and scripts/test runs every stage and names each one's result: the scripts run with cmake, ctest
// and scripts/tsan replaced by stand-ins that note how they were called.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "TestPaths.h"
#include "app/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

// A stand-in that appends "<name> [<CMAKE_BUILD_PARALLEL_LEVEL>] <arguments>" to the log and succeeds, or
// fails when its arguments match the glob failsOn.
void WriteStandIn(const std::string& path, const std::string& name, const std::string& log,
                  const std::string& failsOn = "") {
  std::ofstream script(path);
  script << "#!/usr/bin/env bash\necho \"" << name << " [${CMAKE_BUILD_PARALLEL_LEVEL:-unset}] $*\" >> '" << log
         << "'\n";
  if (!failsOn.empty()) script << "failsOn='" << failsOn << "'\nif [[ \"$*\" == $failsOn ]]; then exit 1; fi\n";
  script.close();
  fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

// A copy of the named scripts in a folder of their own, with stand-ins for cmake and ctest on the path.
class ScriptSandbox {
 public:
  explicit ScriptSandbox(const std::vector<std::string>& scripts) : folder_("tn-jobs") {
    fs::create_directories(folder_.path() + "/scripts/lib");
    fs::create_directories(folder_.path() + "/bin");
    for (const std::string& script : scripts)
      fs::copy_file(tn::test::SourceDir() + "/scripts/" + script, folder_.path() + "/scripts/" + script);
    fs::copy_file(tn::test::SourceDir() + "/scripts/lib/console.sh", folder_.path() + "/scripts/lib/console.sh");
    WriteStandIn(folder_.path() + "/bin/cmake", "cmake", log());
    WriteStandIn(folder_.path() + "/bin/ctest", "ctest", log());
  }
  std::string log() const { return folder_.path() + "/calls.log"; }
  std::string path(const std::string& name) const { return folder_.path() + "/" + name; }

  // Runs the copied script with the job variable set (or unset when empty) and the stand-ins first on
  // the path; temporary files stay in the sandbox.
  tn::test::ProcessResult run(const std::string& script, const std::string& jobs) const {
    const char* path = std::getenv("PATH");
    return tn::test::RunProcess("/bin/bash", {folder_.path() + "/scripts/" + script},
                                {{"PATH", folder_.path() + "/bin:" + (path ? path : "/usr/bin:/bin")},
                                 {"TMPDIR", folder_.path()},
                                 {"CMAKE_BUILD_PARALLEL_LEVEL", jobs}},
                                folder_.path());
  }
  // What the stand-ins noted, a line a call.
  std::string calls() const { return fs::exists(log()) ? tn::test::ReadFileText(log()) : std::string(); }

 private:
  tn::test::TempFolder folder_;
};

TEST(ScriptsJobCountE2E, TheJobVariableHoldsEveryBuildAndTestRunOfScriptsTest) {
  const std::string cores = std::to_string(::sysconf(_SC_NPROCESSORS_ONLN));
  struct Case {
    std::string jobs, variableSeen, ctestJobs;
  };
  for (const Case& c : {Case{"2", "[2]", "-j 2"}, Case{"", "[unset]", "-j " + cores}}) {
    SCOPED_TRACE("CMAKE_BUILD_PARALLEL_LEVEL=" + c.jobs);
    ScriptSandbox sandbox({"test"});
    WriteStandIn(sandbox.path("scripts/tsan"), "tsan", sandbox.log());
    const tn::test::ProcessResult run = sandbox.run("test", c.jobs);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string calls = sandbox.calls();
    const std::vector<std::string> builds = LinesStartingWith(calls, "cmake " + c.variableSeen + " --build");
    const std::vector<std::string> tests = LinesStartingWith(calls, "ctest");
    ASSERT_EQ(builds.size(), 2u) << calls;
    ASSERT_EQ(tests.size(), 2u) << calls;
    for (const std::string& line : tests) EXPECT_NE(line.find(" " + c.ctestJobs + " "), std::string::npos) << line;
    EXPECT_EQ(LinesStartingWith(calls, "tsan " + c.variableSeen).size(), 1u) << calls;
  }
}

TEST(ScriptsJobCountE2E, TheJobVariableHoldsTheThreadSanitizerBuild) {
  struct Case {
    std::string jobs, buildJobs;
  };
  for (const Case& c : {Case{"2", "-j2"}, Case{"", "-j3"}}) {
    SCOPED_TRACE("CMAKE_BUILD_PARALLEL_LEVEL=" + c.jobs);
    ScriptSandbox sandbox({"tsan"});
    // The stand-in builds nothing, so the script stops after its first build for want of the program.
    sandbox.run("tsan", c.jobs);
    const std::vector<std::string> builds = LinesStartingWith(sandbox.calls(), "cmake");
    ASSERT_GE(builds.size(), 2u) << sandbox.calls();
    EXPECT_NE(builds[1].find("--build build-tsan"), std::string::npos) << builds[1];
    EXPECT_NE(builds[1].find(" " + c.buildJobs), std::string::npos) << builds[1];
  }
}

TEST(ScriptsTestE2E, AFailedStageLeavesTheLaterOnesToRunAndEveryStageIsNamed) {
  const std::string stages[] = {
      "build/: unit and end-to-end tests",
      "build-asan/: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer",
      "scripts/tsan: the program and the tick's threads under ThreadSanitizer",
  };
  struct Case {
    std::string tool, failsOn;
    std::string results[3];
    std::vector<std::string> called, notCalled;  // the start of a call the stand-ins note, or must not
  };
  const Case cases[] = {
      {"", "", {"passed", "passed", "passed"},
       {"ctest [2] --test-dir build ", "ctest [2] --test-dir build-asan ", "tsan"}, {}},
      {"ctest", "--test-dir build *", {"FAILED", "passed", "passed"}, {"ctest [2] --test-dir build-asan ", "tsan"}, {}},
      // A build that fails is a stage that fails: its tests do not run, the next stage's do.
      {"cmake", "--build build", {"FAILED", "passed", "passed"}, {"ctest [2] --test-dir build-asan ", "tsan"},
       {"ctest [2] --test-dir build "}},
      {"cmake", "--build build-asan *", {"passed", "FAILED", "passed"}, {"tsan"}, {"ctest [2] --test-dir build-asan "}},
      {"tsan", "*", {"passed", "passed", "FAILED"}, {"ctest [2] --test-dir build-asan "}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " fails on '" + c.failsOn + "'");
    ScriptSandbox sandbox({"test"});
    const std::string standIn = c.tool == "tsan" ? "scripts/tsan" : "bin/" + c.tool;
    WriteStandIn(sandbox.path("scripts/tsan"), "tsan", sandbox.log());
    if (!c.tool.empty()) WriteStandIn(sandbox.path(standIn), c.tool, sandbox.log(), c.failsOn);
    const tn::test::ProcessResult run = sandbox.run("test", "2");
    std::string named;
    bool anyFailed = false;
    for (int i = 0; i < 3; ++i) {
      named += "test: " + c.results[i] + "  " + stages[i] + "\n";
      anyFailed = anyFailed || c.results[i] == "FAILED";
    }
    EXPECT_EQ(run.out, named);
    EXPECT_EQ(run.status, anyFailed ? 1 : 0) << run.err;
    const std::string calls = sandbox.calls();
    for (const std::string& call : c.called) EXPECT_EQ(LinesStartingWith(calls, call).size(), 1u) << call << calls;
    for (const std::string& call : c.notCalled) EXPECT_TRUE(LinesStartingWith(calls, call).empty()) << call << calls;
  }
}

TEST(ScriptsJobCountE2E, AJobCountThatIsNoNumberStopsScriptsTest) {
  ScriptSandbox sandbox({"test"});
  const tn::test::ProcessResult run = sandbox.run("test", "lots");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("CMAKE_BUILD_PARALLEL_LEVEL is 'lots'"), std::string::npos) << run.err;
  EXPECT_EQ(sandbox.calls(), "");
}

}  // namespace
