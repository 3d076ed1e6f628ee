// The real program's command line: usage text, the refusals of status 2 before any window, calls that
// start although they hold unknown words or options without their value, the log file.
// The video driver is set to one that does not exist: a call that gets as far as opening the window
// ends with status 1 and "Cannot start", which tells an accepted command line from a refused one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ParamText.h"
#include "FileText.h"
#include "app/ProcessRun.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {
// Every folder a test makes, removed when the program ends.
class TempFolders : public ::testing::Environment {
 public:
  static std::string Make(const std::string& prefix) {
    made().push_back(tn::test::MakeTempDir(prefix));
    return made().back();
  }
  void TearDown() override {
    std::error_code error;
    for (const std::string& dir : made()) fs::remove_all(dir, error);
  }

 private:
  static std::vector<std::string>& made() {
    static std::vector<std::string> dirs;
    return dirs;
  }
};
const auto* const kTempFolders = ::testing::AddGlobalTestEnvironment(new TempFolders);

const std::vector<std::pair<std::string, std::string>> kNoVideo = {{"SDL_VIDEODRIVER", "no-such-driver"},
                                                                   {"SDL_AUDIODRIVER", "dummy"}};
const char* const kWindowSizeMessage = "--window-size needs WIDTHxHEIGHT (1 to 8192) or fullscreen\n";
const char* const kNoWindow = "Cannot start: Cannot start the video system";

tn::test::ProcessResult RunTarnvel(const std::vector<std::string>& arguments, const std::string& program = TN_EXECUTABLE) {
  return tn::test::RunProcess(program, arguments, kNoVideo, TempFolders::Make("tn-cwd"));
}

std::string WriteScreenplay(const std::string& text) {
  fs::path path = fs::path(TempFolders::Make("tn-play")) / "play.demo";
  std::ofstream(path) << text;
  return path.string();
}

// A copy of the program two folders deep in a fresh directory, so that neither place where test
// mode looks for demo/rundgang.demo exists unless the test makes it.
fs::path ProgramCopy() {
  fs::path dir = fs::path(TempFolders::Make("tn-exe")) / "a" / "b";
  fs::create_directories(dir);
  fs::copy_file(TN_EXECUTABLE, dir / "tarnvel");
  fs::permissions(dir / "tarnvel", fs::perms::owner_all);
  return dir / "tarnvel";
}
}  // namespace

TEST(CommandLineE2E, HelpPrintsTheUsageLinesAndExitsZero) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"--help"},
                                                {"--log", "/no/such/dir/x.log", "--window-size", "bad", "--help"}}) {
    tn::test::ProcessResult result = RunTarnvel(words);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.back(), '\n');
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 15);
    EXPECT_EQ(result.out.rfind("Usage: app --log <logfile> --testmode --window --load <map>\n", 0), 0u);
    EXPECT_NE(result.out.find("\n                a missing map starts as an empty world\n"), std::string::npos);
    EXPECT_NE(result.out.find("\n                2 = invalid call or screenplay\n"), std::string::npos);
  }
}

TEST(CommandLineE2E, HelpWithAValueIsNoHelp) {
  tn::test::ProcessResult result = RunTarnvel({"--help", "me"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(kNoWindow), std::string::npos);
}

struct WindowSizeCall {
  std::vector<std::string> words;
  bool accepted;
};

class WindowSizeE2E : public ::testing::TestWithParam<WindowSizeCall> {};
void PrintTo(const WindowSizeCall& c, std::ostream* out) { *out << tn::test::QuotedWords(c.words); }

TEST_P(WindowSizeE2E, AcceptedSizesReachTheWindowRefusedOnesEndWithStatusTwo) {
  tn::test::ProcessResult result = RunTarnvel(GetParam().words);
  if (GetParam().accepted) {
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(kNoWindow), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(kWindowSizeMessage), std::string::npos);
  } else {
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(kWindowSizeMessage), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Cannot start"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowSizeE2E,
    ::testing::Values(WindowSizeCall{{"--window-size", "800x600"}, true}, WindowSizeCall{{"--window-size", "8192x1"}, true},
                      WindowSizeCall{{"--window", "--window-size", "fullscreen"}, true},
                      WindowSizeCall{{"--window-size", "0x600"}, false},
                      WindowSizeCall{{"--window-size", "8193x600"}, false},
                      WindowSizeCall{{"--window-size", "800x600x"}, false},
                      WindowSizeCall{{"--window-size", "800 x 600"}, false},
                      WindowSizeCall{{"--window-size", "+800x600"}, false}, WindowSizeCall{{"--window-size", "x"}, false},
                      WindowSizeCall{{"--window-size", ""}, false}, WindowSizeCall{{"--window-size"}, false},
                      WindowSizeCall{{"--window-size", "4294967297x600"}, false}));

// Calls outside the failure table reach the window: unknown words are ignored, single-dash words are
// positionals, and --load, --demo, --log without a value are bare flags that leave their default.
class AcceptedCallE2E : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(AcceptedCallE2E, ReachesTheWindow) {
  tn::test::ProcessResult result = RunTarnvel(GetParam());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(kNoWindow), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("Usage"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCallE2E,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"-v", "--window"},
                      std::vector<std::string>{"-h"}, std::vector<std::string>{"--testmode", "--bogus"},
                      std::vector<std::string>{"--load"}, std::vector<std::string>{"--load", "--window"},
                      std::vector<std::string>{"--load", ""}, std::vector<std::string>{"--demo"},
                      std::vector<std::string>{"--demo", ""}, std::vector<std::string>{"--testmode", "--demo"},
                      std::vector<std::string>{"--log"}, std::vector<std::string>{"--log", "--window"},
                      std::vector<std::string>{"--log", ""}));

TEST(CommandLineE2E, DemoSpeedMustBeAPositiveFactorWhenAScreenplayIsGiven) {
  std::string screenplay = WriteScreenplay("finish\n");
  for (const char* speed : {"0", "-2", "abc", "nan"}) {
    tn::test::ProcessResult result = RunTarnvel({"--demo", screenplay, "--demo-speed", speed});
    EXPECT_EQ(result.status, 2) << speed;
    EXPECT_NE(result.err.find("\n--demo-speed needs a positive factor\n"), std::string::npos) << speed;
    EXPECT_EQ(result.err.find("Cannot start"), std::string::npos);
  }
  // The number at the start of the word is the factor.
  tn::test::ProcessResult leading = RunTarnvel({"--demo", screenplay, "--demo-speed", "2abc"});
  EXPECT_EQ(leading.status, 1);
  EXPECT_NE(leading.err.find(kNoWindow), std::string::npos) << leading.err;
  // Without a screenplay the speed is never read.
  EXPECT_EQ(RunTarnvel({"--demo-speed", "0"}).status, 1);
}

TEST(CommandLineE2E, TestModeWithoutTheDefaultScreenplayEndsWithStatusTwo) {
  fs::path program = ProgramCopy();
  tn::test::ProcessResult result = RunTarnvel({"--testmode"}, program.string());
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--testmode: demo/rundgang.demo not found (next to " + program.parent_path().string() + ")"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("Cannot start"), std::string::npos);

  // A directory of that name is no screenplay.
  fs::create_directories(program.parent_path() / "demo" / "rundgang.demo");
  EXPECT_EQ(RunTarnvel({"--testmode"}, program.string()).status, 2);
}

TEST(CommandLineE2E, TestModeFindsTheScreenplayTwoFoldersUp) {
  fs::path program = ProgramCopy();
  fs::path screenplay = program.parent_path().parent_path().parent_path() / "demo" / "rundgang.demo";
  fs::create_directories(screenplay.parent_path());
  std::ofstream(screenplay) << "finish\n";
  tn::test::ProcessResult result = RunTarnvel({"--testmode"}, program.string());
  EXPECT_NE(result.err.find("Test mode: screenplay " + screenplay.lexically_normal().string()), std::string::npos)
      << result.err;
}

TEST(CommandLineE2E, AnUncreatableLogFileEndsWithStatusTwo) {
  tn::test::ProcessResult result = RunTarnvel({"--log", "/no/such/dir/run.log"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Cannot create log file \"/no/such/dir/run.log\""), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Cannot start"), std::string::npos);
}

TEST(CommandLineE2E, TheLogFileIsEmptiedAndStartsWithTheBuildLine) {
  fs::path log = fs::path(TempFolders::Make("tn-log")) / "run.log";
  std::ofstream(log) << "old content\n";
  tn::test::ProcessResult result = RunTarnvel({"--log", log.string(), "--window-size", "1x0"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  std::string text = tn::test::ReadFileText(log.string());
  std::regex buildLine(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} INFO: TARNVEL \S+, build \d{14}\n)");
  EXPECT_TRUE(std::regex_search(text, buildLine)) << text;
  EXPECT_EQ(text.find("old content"), std::string::npos);
  // SDL's lines carry their time stamp and priority; the refusal goes to standard error as it is.
  std::istringstream lines(text);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 2u) << text;
  EXPECT_EQ(all[1] + "\n", kWindowSizeMessage);
}

// Without a display and without a driver asked for, SDL falls back to one that shows nothing: the
// program says so instead of running invisibly (and saving the map on exit).
TEST(CommandLineE2E, NoDisplayAndNoDriverAskedForEndsWithStatusOne) {
  const std::string folder = TempFolders::Make("tn-nodisplay");
  const std::string map = folder + "/world.map";
  tn::test::ProcessResult result = tn::test::RunProcess(
      TN_EXECUTABLE, {"--window-size", "640x480", "--load", map},
      {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}}, folder, 60);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Cannot start: no display: SDL picked the video driver '"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(map));
}
