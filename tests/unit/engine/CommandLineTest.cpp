// The command line: word sorting, the usage text and the start-up plan with its refusals.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/CommandLine.h"

namespace {
CommandLineOptions Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "tarnvel");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  CommandLineOptions options;
  options.parse(int(argv.size()), argv.data());
  return options;
}

// A world where only the listed files exist; bare map names become data/maps/<name>.map.
StartEnvironment Environment(std::set<std::string> files = {}) {
  StartEnvironment env;
  env.workingDir = "/home/user/work";
  env.executableDir = "/opt/tarnvel/build/";
  env.isRegularFile = [files](const std::filesystem::path& p) { return files.count(p.lexically_normal().string()) != 0; };
  env.mapPathFromName = [](const std::string& name) {
    bool bare = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                !(name.size() > 4 && name.substr(name.size() - 4) == ".map");
    return bare ? "data/maps/" + name + ".map" : name;
  };
  return env;
}

StartPlan Plan(std::vector<std::string> words, std::set<std::string> files = {}) {
  return PlanStart(Parse(std::move(words)), Environment(std::move(files)));
}
}  // namespace

TEST(CommandLineOptions, SortsWordsIntoFlagsOptionsAndPositionals) {
  CommandLineOptions o = Parse({"--window", "--load", "spring", "extra", "--log", "--demo-speed", "-2", "--"});
  EXPECT_TRUE(o.hasFlag("window"));
  EXPECT_TRUE(o.hasOption("load"));
  EXPECT_EQ(o.optionOr("load", "x"), "spring");
  EXPECT_TRUE(o.hasFlag("log"));  // followed by another "--" word
  EXPECT_FALSE(o.hasOption("log"));
  EXPECT_EQ(o.optionOr("log", "fallback"), "fallback");
  EXPECT_EQ(o.optionOr("demo-speed", ""), "-2");  // a single dash starts a value
  EXPECT_TRUE(o.hasFlag(""));                      // "--" alone is the empty name
  EXPECT_EQ(o.positionals(), std::vector<std::string>{"extra"});
}

TEST(CommandLineOptions, LastValueWinsAndAValueTurnsAFlagIntoAnOption) {
  CommandLineOptions o = Parse({"--load", "a", "--load", "b", "--window", "yes"});
  EXPECT_EQ(o.optionOr("load", ""), "b");
  EXPECT_FALSE(o.hasFlag("window"));
  EXPECT_TRUE(o.hasOption("window"));
  EXPECT_FALSE(Parse({"--Window"}).hasFlag("window"));  // names are case-sensitive
}

TEST(CommandLine, UsageTextNamesTheProgramAndEveryOption) {
  std::string text = kUsageText;
  ASSERT_EQ(text.back(), '\n');
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "Usage: tarnvel [--window] [--window-size WIDTHxHEIGHT|fullscreen] [--load <map>]");
  EXPECT_EQ(lines[1], "               [--log <file>] [--testmode] [--demo <file> [--demo-speed F]] [--help|-h]");
  EXPECT_EQ(lines[6], "  --window      start in a window of 1024x768 instead of fullscreen");
  for (const char* option : {"--load", "--window", "--window-size", "--demo", "--log", "--testmode"})
    EXPECT_NE(text.find(std::string("  ") + option), std::string::npos) << option;
  EXPECT_EQ(lines[12], "  --log <file>  stdout, stderr and SDL_Log (with time stamps) into file");
  EXPECT_EQ(lines[15], "                2 = invalid call or screenplay");
}

TEST(CommandLine, HelpAsFlagWinsButHelpWithAValueStartsNormally) {
  EXPECT_TRUE(Plan({"--window-size", "bad", "--help"}).showHelp);
  StartPlan plan = Plan({"--help", "me"});
  EXPECT_FALSE(plan.showHelp);
}

struct WindowSizeCase {
  std::vector<std::string> words;
  bool refused;
  bool fullscreen;
  int width, height;
};

class WindowSizeTable : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(WindowSizeTable, AcceptsOrRefuses) {
  const WindowSizeCase& c = GetParam();
  StartPlan plan = Plan(c.words);
  EXPECT_EQ(plan.windowSizeRefusal.has_value(), c.refused);
  if (c.refused) {
    EXPECT_EQ(plan.windowSizeRefusal->channel, StartRefusal::Channel::StandardError);
    EXPECT_EQ(plan.windowSizeRefusal->message, "--window-size needs WIDTHxHEIGHT (1 to 8192) or fullscreen\n");
    return;
  }
  EXPECT_EQ(plan.fullscreenWanted, c.fullscreen);
  if (c.width) {
    ASSERT_TRUE(plan.windowSize);
    EXPECT_EQ(plan.windowSize->first, c.width);
    EXPECT_EQ(plan.windowSize->second, c.height);
  } else {
    EXPECT_FALSE(plan.windowSize);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, WindowSizeTable,
    ::testing::Values(WindowSizeCase{{}, false, true, 0, 0}, WindowSizeCase{{"--window"}, false, false, 0, 0},
                      WindowSizeCase{{"--window-size", "800x600"}, false, false, 800, 600},
                      WindowSizeCase{{"--window", "--window-size", "fullscreen"}, false, true, 0, 0},
                      WindowSizeCase{{"--window-size", "8192x1"}, false, false, 8192, 1},
                      WindowSizeCase{{"--window-size", "1x8192"}, false, false, 1, 8192},
                      WindowSizeCase{{"--window-size", "0x600"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "8193x600"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "800x600x"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "800 x 600"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "+800x600"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "x"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", ""}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "99999999999999999999x600"}, true, false, 0, 0},
                      WindowSizeCase{{"--window-size", "800X600"}, true, false, 0, 0}));

TEST(CommandLine, DemoSpeedRefusalsOnlyWithAScreenplay) {
  for (const char* speed : {"0", "-2", "abc", "nan", "inf", "1e999", "2abc", "2.5x", ""}) {
    StartPlan plan = Plan({"--demo", "tour.demo", "--demo-speed", speed});
    ASSERT_TRUE(plan.demoSpeedRefusal) << speed;
    EXPECT_EQ(plan.demoSpeedRefusal->message, "--demo-speed needs a positive factor\n");
    EXPECT_FALSE(Plan({"--demo-speed", speed}).demoSpeedRefusal) << speed;
  }
  EXPECT_DOUBLE_EQ(Plan({"--demo", "t.demo", "--demo-speed", "2.5"}).demoSpeed, 2.5);
  EXPECT_DOUBLE_EQ(Plan({"--demo", "t.demo"}).demoSpeed, 1.0);
  EXPECT_DOUBLE_EQ(Plan({"--demo", "t.demo", "--demo-speed"}).demoSpeed, 1.0);  // bare flag: default "1"
}

TEST(CommandLine, ScreenplayPathIsMadeAbsoluteAgainstTheStartingDirectory) {
  EXPECT_EQ(Plan({"--demo", "plays/../tour.demo"}).screenplayPath, "/home/user/work/tour.demo");
  EXPECT_EQ(Plan({"--demo", "/tmp/x.demo"}).screenplayPath, "/tmp/x.demo");
  EXPECT_EQ(Plan({"--demo", ""}).screenplayPath, "");
  ASSERT_TRUE(Plan({"--demo", ""}).screenplayRefusal);
  EXPECT_EQ(Plan({"--demo", ""}).screenplayRefusal->message, "--demo needs a screenplay file (see --help)\n");
  EXPECT_FALSE(Plan({"--demo", "t.demo"}).testMode);
}

TEST(CommandLine, TestModeFindsTheDefaultScreenplayBesideTheExecutableFirst) {
  std::string beside = "/opt/tarnvel/build/demo/rundgang.demo", source = "/opt/demo/rundgang.demo";
  EXPECT_EQ(Plan({"--testmode"}, {beside, source}).screenplayPath, beside);
  EXPECT_EQ(Plan({"--testmode"}, {source}).screenplayPath, source);
  StartPlan missing = Plan({"--testmode"});
  ASSERT_TRUE(missing.screenplayRefusal);
  EXPECT_EQ(missing.screenplayRefusal->channel, StartRefusal::Channel::Log);
  EXPECT_EQ(missing.screenplayRefusal->message, "--testmode: demo/rundgang.demo not found (next to /opt/tarnvel/build)");
  // An explicit screenplay replaces the default one.
  StartPlan given = Plan({"--testmode", "--demo", "mine.demo"});
  EXPECT_FALSE(given.screenplayRefusal);
  EXPECT_EQ(given.screenplayPath, "/home/user/work/mine.demo");
}

TEST(CommandLine, MapArgument) {
  EXPECT_EQ(Plan({"--load", "spring"}).mapPath, "data/maps/spring.map");  // relative to the executable
  EXPECT_EQ(Plan({"--load", "spring.map"}).mapPath, "/home/user/work/spring.map");
  EXPECT_EQ(Plan({"--load", "maps/spring"}).mapPath, "/home/user/work/maps/spring");
  EXPECT_EQ(Plan({"--load", ".map"}).mapPath, "data/maps/.map.map");  // four characters: a bare name
  EXPECT_EQ(Plan({"--load", ""}).mapPath, "");
  EXPECT_EQ(Plan({"--load", "--window"}).mapPath, "");
  EXPECT_EQ(Plan({"--load", "a", "--load", "b"}).mapPath, "data/maps/b.map");
}

TEST(CommandLine, LogPath) {
  EXPECT_EQ(Plan({"--log", "run.log"}).logPath, "run.log");
  EXPECT_EQ(Plan({"--log"}).logPath, "");
}

struct CallCase {
  std::vector<std::string> words;
  std::string refusal;  // empty: the call is accepted
};
void PrintTo(const CallCase& c, std::ostream* out) {
  for (const std::string& word : c.words) *out << "'" << word << "' ";
}

class CallTable : public ::testing::TestWithParam<CallCase> {};

TEST_P(CallTable, UnknownOptionsAndMissingArgumentsAreRefusedInOneLine) {
  std::optional<StartRefusal> refusal = RefuseCall(Parse(GetParam().words));
  if (GetParam().refusal.empty()) {
    EXPECT_FALSE(refusal) << refusal->message;
    return;
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->channel, StartRefusal::Channel::StandardError);
  EXPECT_EQ(refusal->message, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallTable,
    ::testing::Values(
        CallCase{{}, ""}, CallCase{{"--window", "--load", "spring", "--log", "run.log"}, ""},
        CallCase{{"--testmode", "--demo", "t.demo", "--demo-speed", "-2"}, ""},  // a value may start with a dash
        CallCase{{"--window-size", "800x600", "--load", "-odd-name"}, ""},
        CallCase{{"stray"}, ""},                                              // plain words stay ignored
        CallCase{{"--bogus"}, "Unknown option --bogus (see --help)\n"},
        CallCase{{"--window", "--bogus", "x", "--other"}, "Unknown option --bogus (see --help)\n"},
        CallCase{{"--testmode", "--tset"}, "Unknown option --tset (see --help)\n"},
        CallCase{{"--Window"}, "Unknown option --Window (see --help)\n"},
        CallCase{{"--"}, "Unknown option -- (see --help)\n"},
        CallCase{{"-x"}, "Unknown option -x (see --help)\n"},
        CallCase{{"-v", "--window"}, "Unknown option -v (see --help)\n"},
        CallCase{{"--window", "-v"}, ""},  // the value of --window, as "--load -odd-name" names a map
        CallCase{{"--load"}, "--load needs a map (see --help)\n"},
        CallCase{{"--load", "--window"}, "--load needs a map (see --help)\n"},
        CallCase{{"--load", ""}, "--load needs a map (see --help)\n"},
        CallCase{{"--demo"}, "--demo needs a screenplay file (see --help)\n"},
        CallCase{{"--testmode", "--demo", ""}, "--demo needs a screenplay file (see --help)\n"},
        CallCase{{"--log"}, "--log needs a file (see --help)\n"},
        CallCase{{"--log", "--testmode"}, "--log needs a file (see --help)\n"},
        // An unknown word is named before a missing argument.
        CallCase{{"--log", "--bogus"}, "Unknown option --bogus (see --help)\n"}));

TEST(CommandLine, ShortHelpIsHelp) {
  EXPECT_TRUE(WantsHelp(Parse({"-h"})));
  EXPECT_TRUE(WantsHelp(Parse({"-h", "--bogus"})));
  EXPECT_TRUE(Plan({"-h"}).showHelp);
  EXPECT_FALSE(WantsHelp(Parse({"--load", "-h"})));  // the map's name
  EXPECT_FALSE(RefuseCall(Parse({"-h"})));
}
