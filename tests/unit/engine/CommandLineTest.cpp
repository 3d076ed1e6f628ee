// The command line: word sorting, the usage text and the start-up plan with its refusals.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ParamText.h"
#include "engine/CommandLine.h"

namespace {
// Drives the command line in two stages without touching the real file system. Parse turns a list
// of words into an argv and sorts it into flags, options and positionals; Plan passes that result
// to PlanStart together with an invented environment and gets back the paths, the window choice
// and up to three separate refusals. Most rules about defaults depend on the first stage, because
// a name with a value is an option and a name without one is a bare flag. Tables cover the window
// sizes and the calls that must start without any refusal.
CommandLineOptions Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "tarnvel");
  // The pointers lead into the strings of words, so they are collected only after the program name
  // has been inserted; an insertion afterwards could move the strings and leave the pointers
  // dangling.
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
  // The set is captured by value because the returned environment outlives the parameter.
  // Normalising first lets a path spelled with ".." match its plain form in the set.
  env.isRegularFile = [files](const std::filesystem::path& p) { return files.count(p.lexically_normal().string()) != 0; };
  env.mapPathFromName = [](const std::string& name) {
    // Bare means no slash or backslash and no .map ending on a name longer than four characters.
    // "spring" gives data/maps/spring.map, "spring.map" stays as it is, and ".map" with exactly
    // four characters counts as bare and gives data/maps/.map.map. An empty name would give
    // data/maps/.map, yet the map tests expect an empty path for it, so the planner must not pass
    // one through here.
    bool bare = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                !(name.size() > 4 && name.substr(name.size() - 4) == ".map");
    return bare ? "data/maps/" + name + ".map" : name;
  };
  return env;
}

// With the default empty set no file exists, so a test that wants a file found has to list its
// full normalised path.
StartPlan Plan(std::vector<std::string> words, std::set<std::string> files = {}) {
  return PlanStart(Parse(std::move(words)), Environment(std::move(files)));
}
}  // namespace

TEST(CommandLineOptions, SortsWordsIntoFlagsOptionsAndPositionals) {
  // A "--" word takes the next word as its value unless that also starts with "--". So "spring"
  // goes to load and "extra", with no name waiting for it, becomes a positional. The program name
  // must not show up among the positionals.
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
  // A name given a value is no longer reported as a flag, so "--window yes" does not count as the
  // plain --window switch.
  CommandLineOptions o = Parse({"--load", "a", "--load", "b", "--window", "yes"});
  EXPECT_EQ(o.optionOr("load", ""), "b");
  EXPECT_FALSE(o.hasFlag("window"));
  EXPECT_TRUE(o.hasOption("window"));
  EXPECT_FALSE(Parse({"--Window"}).hasFlag("window"));  // names are case-sensitive
}

TEST(CommandLine, UsageTextIsTheFifteenLinesOfHelp) {
  // The whole text is compared, spaces and line breaks included, so a change to the help has to be
  // made here as well.
  EXPECT_EQ(std::string(kUsageText),
            "Usage: app --log <logfile> --testmode --window --load <map>\n"
            "           [--window-size WIDTHxHEIGHT|fullscreen] [--demo <file> [--demo-speed F]]\n"
            "  --load <map>  start with this map and save it there on exit;\n"
            "                a bare name is data/maps/<map>.map, a name with a\n"
            "                directory or .map is a path (default data/game.map),\n"
            "                a missing map starts as an empty world\n"
            "  --window-size start in a window of this size (1 to 8192) or in\n"
            "                fullscreen (default fullscreen, --window: 1024x768)\n"
            "  --demo <file> play a screenplay (see src/DemoRunner), the map is\n"
            "                not saved on exit; exit status 1 if it fails, 2 if the\n"
            "                file is invalid; --demo-speed divides its durations\n"
            "  --log <file>  stdout, stderr and SDL_Log (with time stamps) into file\n"
            "  --testmode    play demo/rundgang.demo (or --demo) and exit;\n"
            "                exit status 0 = played to the end, 1 = failed,\n"
            "                2 = invalid call or screenplay\n");
}

TEST(CommandLine, HelpAsFlagWinsButHelpWithAValueStartsNormally) {
  // The bad window size does not get in the way of the help. In the second call "me" becomes the
  // value of --help, so no bare flag is left to ask for it.
  EXPECT_TRUE(Plan({"--window-size", "bad", "--help"}).showHelp);
  StartPlan plan = Plan({"--help", "me"});
  EXPECT_FALSE(plan.showHelp);
}

struct WindowSizeCase {
  std::vector<std::string> words;
  bool refused;
  bool fullscreen;
  // A width of 0 means that the plan must hold no window size. For refused rows neither the size
  // nor fullscreen is looked at, since the test returns first.
  int width, height;
};

class WindowSizeTable : public ::testing::TestWithParam<WindowSizeCase> {};
// GoogleTest finds this through the namespace of the type and uses it in failure messages, so it
// has to stay beside the struct.
void PrintTo(const WindowSizeCase& c, std::ostream* out) { *out << tn::test::QuotedWords(c.words); }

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
    // Has to be an ASSERT: the next two lines dereference the optional.
    ASSERT_TRUE(plan.windowSize);
    EXPECT_EQ(plan.windowSize->first, c.width);
    EXPECT_EQ(plan.windowSize->second, c.height);
  } else {
    EXPECT_FALSE(plan.windowSize);
  }
}

// The rows pin the limits: 1 and 8192 pass, 0 and 8193 are refused. The format is strict, with a
// small x, no sign, no spaces and nothing after the height. A number of twenty nines does not fit
// into 64 bits and must be refused rather than wrap into range. A bare --window-size is refused
// too, unlike a bare --load. With --window alone the plan is neither fullscreen nor sized, and
// --window-size fullscreen overrides --window.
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

TEST(CommandLine, DemoSpeedIsTheNumberAtTheStartAndRefusedOnlyWithAScreenplay) {
  // Text that is no number reads 0; a factor that is not finite is refused too.
  for (const char* speed : {"0", "-2", "abc", "nan", "inf", "1e999", ""}) {
    StartPlan plan = Plan({"--demo", "tour.demo", "--demo-speed", speed});
    ASSERT_TRUE(plan.demoSpeedRefusal) << speed;
    EXPECT_EQ(plan.demoSpeedRefusal->message, "--demo-speed needs a positive factor\n");
    EXPECT_FALSE(Plan({"--demo-speed", speed}).demoSpeedRefusal) << speed;
  }
  struct Accepted {
    const char* word;
    double speed;
  };
  // Only the leading number counts: "2abc" gives 2 and the rest is dropped, and the blank before 3
  // is skipped.
  for (const Accepted& c : {Accepted{"2.5", 2.5}, Accepted{"2abc", 2.0}, Accepted{"2.5x", 2.5}, Accepted{" 3", 3.0}}) {
    StartPlan plan = Plan({"--demo", "t.demo", "--demo-speed", c.word});
    EXPECT_FALSE(plan.demoSpeedRefusal) << c.word;
    EXPECT_DOUBLE_EQ(plan.demoSpeed, c.speed) << c.word;
  }
  EXPECT_DOUBLE_EQ(Plan({"--demo", "t.demo"}).demoSpeed, 1.0);
  EXPECT_DOUBLE_EQ(Plan({"--demo", "t.demo", "--demo-speed"}).demoSpeed, 1.0);  // bare flag: default "1"
}

TEST(CommandLine, ScreenplayPathIsMadeAbsoluteAgainstTheStartingDirectory) {
  // The path is joined to the starting directory and then normalised, so "plays/.." cancels out.
  // No file is listed as existing here, so the plan does not depend on finding a named screenplay.
  EXPECT_EQ(Plan({"--demo", "plays/../tour.demo"}).screenplayPath, "/home/user/work/tour.demo");
  EXPECT_EQ(Plan({"--demo", "/tmp/x.demo"}).screenplayPath, "/tmp/x.demo");
  EXPECT_FALSE(Plan({"--demo", "t.demo"}).testMode);
}

TEST(CommandLine, TestModeFindsTheDefaultScreenplayBesideTheExecutableFirst) {
  // The second place lies two levels above the executable's directory and is used only when the
  // first has no file. Listing both files in the first check proves the order.
  std::string beside = "/opt/tarnvel/build/demo/rundgang.demo", source = "/opt/demo/rundgang.demo";
  EXPECT_EQ(Plan({"--testmode"}, {beside, source}).screenplayPath, beside);
  EXPECT_EQ(Plan({"--testmode"}, {source}).screenplayPath, source);
  StartPlan missing = Plan({"--testmode"});
  ASSERT_TRUE(missing.screenplayRefusal);
  // This refusal goes to the log, while the one for the window size goes to standard error.
  EXPECT_EQ(missing.screenplayRefusal->channel, StartRefusal::Channel::Log);
  EXPECT_EQ(missing.screenplayRefusal->message, "--testmode: demo/rundgang.demo not found (next to /opt/tarnvel/build)");
  // An explicit screenplay replaces the default one; a bare --demo names none and keeps it.
  StartPlan given = Plan({"--testmode", "--demo", "mine.demo"});
  EXPECT_FALSE(given.screenplayRefusal);
  EXPECT_EQ(given.screenplayPath, "/home/user/work/mine.demo");
  EXPECT_EQ(Plan({"--testmode", "--demo"}, {beside}).screenplayPath, beside);
  EXPECT_EQ(Plan({"--testmode", "--demo", "--window"}, {beside}).screenplayPath, beside);
  // An empty value is no screenplay, in test mode too: the run is not played to the end.
  StartPlan empty = Plan({"--testmode", "--demo", ""}, {beside});
  EXPECT_FALSE(empty.screenplayRefusal);
  EXPECT_EQ(empty.screenplayPath, "");
}

TEST(CommandLine, MapArgument) {
  // Only a bare name keeps a relative path under data/maps. A name with a slash or a .map ending
  // is joined to the starting directory, which is why "spring" and "spring.map" lead to different
  // files.
  EXPECT_EQ(Plan({"--load", "spring"}).mapPath, "data/maps/spring.map");  // relative to the executable
  EXPECT_EQ(Plan({"--load", "spring.map"}).mapPath, "/home/user/work/spring.map");
  EXPECT_EQ(Plan({"--load", "maps/spring"}).mapPath, "/home/user/work/maps/spring");
  EXPECT_EQ(Plan({"--load", ".map"}).mapPath, "data/maps/.map.map");  // four characters: a bare name
  // An empty path stands for no map named. A missing value gives the same result as an empty one,
  // because "--window" on the next line cannot be a value.
  EXPECT_EQ(Plan({"--load", ""}).mapPath, "");
  EXPECT_EQ(Plan({"--load", "--window"}).mapPath, "");
  EXPECT_EQ(Plan({"--load", "a", "--load", "b"}).mapPath, "data/maps/b.map");
}

TEST(CommandLine, LogPath) {
  // Unlike map and screenplay paths, the log path stays as typed and is not joined to the starting
  // directory.
  EXPECT_EQ(Plan({"--log", "run.log"}).logPath, "run.log");
  EXPECT_EQ(Plan({"--log"}).logPath, "");
}

// Every call that is not in the failure table starts: unknown words are collected and ignored, and
// --load, --demo and --log without a value are bare flags that leave the default.
struct CallCase {
  std::vector<std::string> words;
  // An empty string in one of the three paths means that the plan must leave it empty.
  std::string mapPath;
  std::string logPath;
  std::string screenplayPath;
};
void PrintTo(const CallCase& c, std::ostream* out) { *out << tn::test::QuotedWords(c.words); }

class CallTable : public ::testing::TestWithParam<CallCase> {};

TEST_P(CallTable, StartsWithNoRefusal) {
  const CallCase& c = GetParam();
  // No files are listed, so a row with --testmode passes only if it also names a screenplay; the
  // default one would not be found and would be refused.
  const StartPlan plan = Plan(c.words);
  EXPECT_FALSE(plan.showHelp);
  EXPECT_FALSE(plan.screenplayRefusal);
  EXPECT_FALSE(plan.windowSizeRefusal);
  EXPECT_FALSE(plan.demoSpeedRefusal);
  EXPECT_EQ(plan.mapPath, c.mapPath);
  EXPECT_EQ(plan.logPath, c.logPath);
  EXPECT_EQ(plan.screenplayPath, c.screenplayPath);
}

// "-odd-name" starts with a single dash and is therefore taken as the value of --load. In the row
// with --log and --testmode, --log stays a bare flag and the screenplay comes from --demo.
INSTANTIATE_TEST_SUITE_P(
    Table, CallTable,
    ::testing::Values(
        CallCase{{}, "", "", ""}, CallCase{{"--window", "--load", "spring", "--log", "run.log"}, "data/maps/spring.map", "run.log", ""},
        CallCase{{"--bogus"}, "", "", ""}, CallCase{{"--Window"}, "", "", ""}, CallCase{{"--"}, "", "", ""},
        CallCase{{"--bogus", "x", "--load", "a"}, "data/maps/a.map", "", ""},  // x is the value of --bogus
        CallCase{{"-h"}, "", "", ""}, CallCase{{"-x", "stray"}, "", "", ""},   // single-dash words are positionals
        CallCase{{"--load"}, "", "", ""}, CallCase{{"--load", "--window"}, "", "", ""},
        CallCase{{"--load", ""}, "", "", ""}, CallCase{{"--load", "-odd-name"}, "data/maps/-odd-name.map", "", ""},
        CallCase{{"--demo"}, "", "", ""}, CallCase{{"--demo", ""}, "", "", ""},
        CallCase{{"--log"}, "", "", ""}, CallCase{{"--log", "--testmode", "--demo", "t.demo"}, "", "", "/home/user/work/t.demo"},
        CallCase{{"--log", ""}, "", "", ""}));

TEST(CommandLine, OnlyTheBareHelpFlagAsksForHelp) {
  EXPECT_TRUE(Plan({"--help"}).showHelp);
  EXPECT_TRUE(Plan({"--bogus", "--help"}).showHelp);
  EXPECT_FALSE(Plan({"-h"}).showHelp);
  EXPECT_EQ(Parse({"-h"}).positionals(), std::vector<std::string>{"-h"});
  // "--load" cannot take "--help" as its value and stays a bare flag; --help then takes "x", so it
  // is an option and no help is shown.
  EXPECT_FALSE(Plan({"--load", "--help", "x"}).showHelp);  // help with a value
}
