// Command parser: word splitting, dispatch order and aliases, Lua fallback, recursion guard, help texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "console/CmdParser.h"
#include "console/ConsoleCommands.h"
#include "console/LuaHook.h"
#include "console/NoWindowCommandHost.h"
#include "engine/KeyTable.h"

namespace {

// Checks console lines at three levels: split into words, looked up in the command table, and run
// as whole lines by a parser, whose result and reply are compared. Fixture tests pass a line and
// its depth to interpret() and then read console().output(), which holds the reply to that line
// alone. The fixture publishes its screen console and Lua state through g_console and g_luaHook
// and clears both pointers afterwards, since the members die with each test. Its own parser is the
// remote kind, built with false; tests about the screen build another with true.
class CmdParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_console = &screen;
    g_luaHook = &lua;
  }
  void TearDown() override {
    g_console = nullptr;
    g_luaHook = nullptr;
  }
  // Built with true, so what is printed here lands in the shared g_scrollback, which tests can
  // read even when the reply stays empty.
  ConsoleBuffer screen{true};
  LuaHook lua;
  CmdParser parser{false};
};

// Each blank ends a word, so two blanks in a row leave an empty word between them and a leading
// blank gives an empty first word. What follows the last blank counts only if it is not empty:
// "help " is one word, while "a" with two blanks after it gives "a" and "". A tab is an ordinary
// character.
TEST(CommandWords, SplitAtEverySingleBlank) {
  struct Case {
    const char* line;
    CommandWords words;
  };
  const Case cases[] = {
      {"", {}},
      {"help", {"help"}},
      {"set  console 20", {"set", "", "console", "20"}},
      {" help", {"", "help"}},
      {"help ", {"help"}},
      {"a  ", {"a", ""}},
      {" ", {""}},
      {"a\tb c", {"a\tb", "c"}},
  };
  // The quotes in the message make leading and trailing blanks of a failing line visible.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandWords(c.line), c.words) << '"' << c.line << '"';
}

// The whole list is compared, so a row that is added, renamed or moved fails here. "stat water"
// and "stat draw" stand ahead of the bare "stat", which also takes lines such as "stat view".
TEST(CommandTable, RowsStandInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "dummy",   "set",    "clear",  "help",   "shutdown", "quit",       "disconnect", "test",      "reload",
      "load",    "save",   "maps",   "start",  "stat water", "stat draw", "stat",      "plain",     "speed",
      "source",  "probe",  "info",   "heat",   "plant",    "pump",       "season",     "time",      "animal",
      "dirt",    "temp",   "animals", "sound", "screenshot", "timelapse", "history"};
  std::vector<std::string> labels;
  for (const ConsoleCommand& command : ConsoleCommandTable()) labels.push_back(command.label);
  EXPECT_EQ(labels, expected);
}

// Looks lines up without running them. Case counts, so "Help" finds nothing, and neither does "
// help", whose first word is empty.
TEST(CommandTable, WordsAndAliasesReachTheirCommand) {
  struct Case {
    const char* line;
    const char* label;  // null: no command, the line goes to Lua
  };
  const Case cases[] = {
      {"dummy", "dummy"}, {"d", "dummy"}, {"dum", "dummy"},
      {"set", "set"}, {"s c 20", "set"},
      {"clear all", "clear"},
      {"help", "help"}, {"?", "help"}, {"h key", "help"},
      {"shutdown", "shutdown"}, {"shut", "shutdown"},
      {"quit", "quit"}, {"q", "quit"},
      {"disconnect", "disconnect"}, {"dis", "disconnect"},
      {"test", "test"}, {"t", "test"},
      {"reload", "reload"}, {"load x", "load"}, {"save", "save"}, {"maps", "maps"}, {"start f", "start"},
      {"stat water", "stat water"}, {"stat water reset", "stat water"}, {"stat draw", "stat draw"},
      {"stat draw x", "stat draw"}, {"stat", "stat"}, {"stat view", "stat"},
      {"plain", "plain"}, {"speed 1", "speed"}, {"source 0.5", "source"},
      // probe with exactly 4 words, info with exactly 3: other counts match no command.
      {"probe 1 2 3", "probe"}, {"probe 1 2", nullptr}, {"probe 1 2 3 4", nullptr},
      {"info 1 2", "info"}, {"info 1", nullptr}, {"info", nullptr}, {"info 1 2 3", nullptr},
      {"heat", "heat"}, {"plant", "plant"}, {"pump", "pump"}, {"season spring", "season"}, {"time noon", "time"},
      {"animal", "animal"}, {"dirt", "dirt"}, {"temp", "temp"}, {"animals list", "animals"}, {"sound", "sound"},
      {"screenshot", "screenshot"}, {"timelapse 2", "timelapse"},
      {"history", "history"}, {"hi", "history"},
      {"Help", nullptr}, {"helpme", nullptr}, {"", nullptr}, {" help", nullptr}, {"x = 1", nullptr},
  };
  for (const Case& c : cases) {
    const ConsoleCommand* command = FindConsoleCommand(SplitCommandWords(c.line));
    if (!c.label) {
      EXPECT_EQ(command, nullptr) << c.line;
    } else {
      // Has to be an ASSERT, because the next check reads through the pointer.
      ASSERT_NE(command, nullptr) << c.line;
      EXPECT_STREQ(command->label, c.label) << c.line;
    }
  }
}

// An empty string ends the alias list: "x" behind it is not found, and an empty word does not
// match the marker itself.
TEST(CommandTable, MatchesAliasComparesExactlyUpToTheEndMarker) {
  EXPECT_TRUE(MatchesAlias("c", {"console", "c"}));
  EXPECT_FALSE(MatchesAlias("C", {"console", "c"}));
  EXPECT_FALSE(MatchesAlias("x", {"console", "", "x"}));
  EXPECT_FALSE(MatchesAlias("", {"console", ""}));
}

// One constructor flag decides both the source name and whether the parser's console is on screen.
TEST_F(CmdParserTest, SourceNameFollowsTheScreenFlag) {
  EXPECT_EQ(CmdParser(true).sourceName(), "gui");
  EXPECT_EQ(parser.sourceName(), "net");
  EXPECT_TRUE(CmdParser(true).console().onScreen());
  EXPECT_FALSE(parser.console().onScreen());
}

// "1+1" is an expression and no Lua statement, so it is answered as unknown, while the assignment
// "x = 1" runs and says nothing. Lines starting with "placeholder" are taken silently too,
// although the command table has no such row.
TEST_F(CmdParserTest, LinesGiveTheirResultAndReply) {
  struct Case {
    const char* line;
    CommandResult result;
    const char* reply;
  };
  const Case cases[] = {
      {"", CommandResult::GoOn, ""},
      {"placeholder", CommandResult::GoOn, ""},
      {"placeholder x", CommandResult::GoOn, ""},
      {"dummy 1 2", CommandResult::GoOn, ""},
      {"quit", CommandResult::EndConnection, ""},
      {"dis", CommandResult::EndConnection, ""},
      {"shutdown", CommandResult::EndProgram, "Tarnvel shutdown. Bye!\n"},
      {"test", CommandResult::GoOn, "64/32\n"},
      {"t extra", CommandResult::GoOn, "64/32\n"},
      {"1+1", CommandResult::GoOn, "Unknown command: 1+1\n"},
      {" help", CommandResult::GoOn, "Unknown command:  help\n"},
      // probe and info match only with 4 and 3 words; other counts go on to Lua, which cannot run them.
      {"probe 1 2", CommandResult::GoOn, "Unknown command: probe 1 2\n"},
      {"info 7", CommandResult::GoOn, "Unknown command: info 7\n"},
      {"x = 1", CommandResult::GoOn, ""},
  };
  for (const Case& c : cases) {
    // interpret() must start with an empty reply. Without that, a row expecting "" would still
    // read "left over" and a newline.
    parser.console().print("left over");
    EXPECT_EQ(parser.interpret(c.line, 0), c.result) << c.line;
    EXPECT_EQ(parser.console().output(), c.reply) << c.line;
  }
}

// How a line leaves for a reader, and whether a name holding it is refused.
struct EscapeRow {
  // A std::string and not a C string, because one row holds a NUL byte.
  std::string line;
  // Each escaped byte becomes a backslash, an x and two lower-case hex digits.
  std::string escaped;
  // Not the same as "something was escaped". A stray byte counts as a control when it lies in 0x80
  // to 0x9f, the raw C1 range: the cut sequence e2 82 does because of its 82, while f5 bf and a
  // lone fc are escaped but control nothing.
  bool control;
};
// Some literals are split in two because a hex escape in C++ swallows every hex digit that
// follows: without the split, "\x9b" and "31" would be read as one number. The row with the NUL
// gives its length, 8, since a plain C string would end after "nul".
const EscapeRow kEscapeRows[] = {
    // C0 and DEL.
    {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07", true},
    {"a\tb", "a\\x09b", true},
    {std::string("nul\0byte", 8), "nul\\x00byte", true},
    {"del\x7f\x01", "del\\x7f\\x01", true},
    // C1 as UTF-8, each of its two bytes: CSI U+009B, NEL U+0085 and the ends of the range.
    {"a\xc2\x9b" "31mb", "a\\xc2\\x9b31mb", true},
    {"x\xc2\x85y", "x\\xc2\\x85y", true},
    {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f", true},
    // C1 as raw bytes, which are no UTF-8.
    {"\x9b" "2J \x85", "\\x9b2J \\x85", true},
    // Overlong forms of ESC and of CSI hide a control: their bytes are stray.
    {"\xc0\x9b", "\\xc0\\x9b", true},
    {"\xe0\x82\x9b", "\\xe0\\x82\\x9b", true},
    // A surrogate, a code point above U+10FFFF, a lead byte that leads nothing, cut sequences.
    {"\xed\xa0\x80", "\\xed\\xa0\\x80", true},
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", true},
    {"\xf5\xbf", "\\xf5\\xbf", false},
    {"\xe2\x82x", "\\xe2\\x82x", true},
    {"ab\xf0\x9f\x98", "ab\\xf0\\x9f\\x98", true},
    // Latin-1 text is no UTF-8: shown escaped, but it controls nothing.
    {"gr\xfcn", "gr\\xfcn", false},
    // Printable text, UTF-8 of every length (U+00A0 right after the C1 range) and backslashes stay.
    {"gr\xc3\xbc\xc3\x9f" "e \\x1b ~", "gr\xc3\xbc\xc3\x9f" "e \\x1b ~", false},
    {"\xc2\xa0" "20 \xc2\xb0" "C \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
     "\xc2\xa0" "20 \xc2\xb0" "C \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", false},
};

TEST(ControlCharacters, AreEscapedForTheReaderAndRefusedInNames) {
  for (const EscapeRow& row : kEscapeRows) {
    // The message names the row by its escaped form, so it does not carry the raw control bytes
    // itself.
    EXPECT_EQ(EscapeControlBytes(row.line), row.escaped) << row.escaped;
    // Text already escaped is not escaped twice.
    EXPECT_EQ(EscapeControlBytes(row.escaped), row.escaped) << row.escaped;
    EXPECT_EQ(HoldsControlCharacter(row.line), row.control) << row.escaped;
  }
  EXPECT_EQ(EscapeControlBytes(""), "");
  EXPECT_FALSE(HoldsControlCharacter(""));
}

TEST_F(CmdParserTest, AnUnknownLineIsEchoedEscaped) {
  // Whatever is written to standard error during the loop is caught and dropped; the test checks
  // the replies alone.
  testing::internal::CaptureStderr();
  for (const EscapeRow& row : kEscapeRows) {
    EXPECT_EQ(parser.interpret(row.line, 0), CommandResult::GoOn) << row.escaped;
    EXPECT_EQ(parser.console().output(), "Unknown command: " + row.escaped + "\n") << row.escaped;
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(CmdParserTest, UnknownLineWithoutLuaStateIsUnknown) {
  // Needs no undoing, as TearDown() sets the pointer to null as well.
  g_luaHook = nullptr;
  EXPECT_EQ(parser.interpret("x = 1", 0), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "Unknown command: x = 1\n");
}

TEST_F(CmdParserTest, LuaOutputGoesToTheScreenNotToTheReply) {
  EXPECT_EQ(parser.interpret("print(6*7)", 0), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "");
  // Index 0 is the newest line of the scrollback, so "42" was the last thing printed.
  EXPECT_EQ(g_scrollback[0], "42");
  // No reply of the screen's carries it, so it is not kept there either.
  EXPECT_EQ(screen.output(), "");
}

// On the screen os.exit() must not leave the process, or the test program would end here. It comes
// back as a result, and acting on it is left to the caller. Both parsers use the fixture's one
// LuaHook, so the different outcome depends on the parser and not on the Lua state.
TEST_F(CmdParserTest, OsExitOnTheScreenEndsTheProgramLikeShutdown) {
  CmdParser onScreen(true);
  EXPECT_EQ(onScreen.interpret("os.exit()", 0), CommandResult::EndProgram);
  EXPECT_EQ(onScreen.console().output(), "Tarnvel shutdown. Bye!\n");
  // A TCP client's Lua has no os.exit: the line is an unknown command and the program goes on.
  testing::internal::CaptureStderr();
  EXPECT_EQ(parser.interpret("os.exit()", 0), CommandResult::GoOn);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(parser.console().output(), "Unknown command: os.exit()\n");
}

// A host of the commands that knows the program's key table and nothing else.
class KeyHelpHost final : public NoWindowHost {
 public:
  std::vector<std::string> keyHelpLines() const override { return KeyHelpLines(ProgramKeyTable()); }
};

// The short form "c" works alone but not with a topic behind it: "h c" lists the commands, while
// "help c field" is invalid syntax. A topic that "help cmd" does not know gives an empty reply and
// no error.
TEST_F(CmdParserTest, HelpTexts) {
  struct Case {
    const char* line;
    std::string reply;
  };
  const Case cases[] = {
      {"help", "\nhelp (key|cmd)\n"},
      {"? key",
       "\nF1..Help         F2..Toolbar       F3..Monitor   F4..Sprite-Mask  F5..CallDebug  F6..Raster  F7..Map-Mask\n"
       "F8..Layer-focus  F9..Minimap  F10..Tile-Cursor  F11..Fullscreen  F12..Screenshot  ^ (left of 1)..Console  "
       "PAUSE..Pause\n"
       "PgUp/PgDn..FPS (10-70)  simulation speed: console command \"speed <0-2>\"\n"
       "Ctrl +/Ctrl -..time-lapse faster/slower (1-1000)  Ctrl End..time-lapse off\n"
       "Mouse wheel..zoom (50-400%)  Ctrl 0..zoom 100%  middle button: drag..scroll, click..pick tile\n"
       "Ctrl 1-3..layer (Shift F1..layer 0)\n"},
      {"h c",
       "\nset, clear, quit, reload, save, load, maps, stat, speed, source, heat, plant, pump, screenshot, animal, "
       "animals, dirt, info, probe\n"
       "save [name], load [name], maps  (name = data/maps/<name>.map, a path with / or .map as it is)\n"
       "stat water [reset]  (water mass bookkeeping)\n"
       "dirt [add <mud|organic|nutrient|algae> <tx> <ty> <amount> | area <tx0> <ty0> <tx1> <ty1> | clear]  "
       "(dirty water)\n"},
      {"help water", "Help for 'water' not available.\n"},
      {"help cmd field", "field <layer> <x> <y> <num>\nfield <x> <y> <num>\n"},
      {"help cmd other", ""},
      {"help c field", "Invalid syntax\n"},
      {"help key more", "Invalid syntax\n"},
      {"help a b c", "Invalid syntax\n"},
  };
  // "help key" lists the program's key table, which the engine hands the commands.
  KeyHelpHost host;
  // The host is a local, so the global must be pointed elsewhere before the test returns. The loop
  // uses EXPECT, which goes on after a failure, so the reset below is still reached.
  g_commandHost = &host;
  for (const Case& c : cases) {
    EXPECT_EQ(parser.interpret(c.line, 0), CommandResult::GoOn) << c.line;
    EXPECT_EQ(parser.console().output(), c.reply) << c.line;
  }
  // Done by hand, because TearDown() resets just the console and Lua pointers.
  g_commandHost = &NoWindowCommandHost();
}

// Depth 10 still runs and 11 does not. "shutdown" serves as the refused line because running it
// would show at once: the result would be EndProgram instead of GoOn.
TEST_F(CmdParserTest, DepthAboveTenAbortsWithoutRunningTheLine) {
  EXPECT_EQ(parser.interpret("shutdown", 11), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "Aborted: Detecting recursive-loop (11)\n");
  EXPECT_EQ(parser.interpret("test", 10), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "64/32\n");
}

// The typed line has depth 0 and each start runs the file's single line one level deeper, so
// depths 0 to 10 start the file and the line at depth 11 is refused. That refusal becomes the
// outermost reply, since each start answers with the reply of its last line.
TEST_F(CmdParserTest, FileThatStartsItselfStopsAtDepthEleven) {
  const std::string path = tn::test::MakeTempDir("console-start") + "/loop.txt";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before it is started.
  std::ofstream(path) << "start " << path << "\n";
  CmdParser gui(true);
  // The eleven "Starting" lines, the abort and the echoed file lines must all still be in
  // g_scrollback when they are counted below; a low height would drop the oldest.
  gui.console().setHeight(100);
  EXPECT_EQ(gui.interpret("start " + path, 0), CommandResult::GoOn);
  EXPECT_EQ(gui.console().output(), "Aborted: Detecting recursive-loop (11)\n");
  int starts = 0;
  int aborts = 0;
  for (const std::string& line : g_scrollback) {
    starts += line == "Starting '" + path + "'";
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    aborts += line.rfind("Aborted: Detecting recursive-loop", 0) == 0;
  }
  EXPECT_EQ(starts, 11);  // depths 0 to 10
  EXPECT_EQ(aborts, 1);
}

// The "quit" in the middle neither stops the file nor reaches the caller, who gets GoOn and the
// last line's reply. The first line ends in CR LF, so the CR has to be dropped: "test" with a CR
// behind it is neither a command nor valid Lua.
TEST_F(CmdParserTest, StartRunsEveryLineAndRepliesWithTheLastOne) {
  const tn::test::ScopedEnv anyFile("TN_TCP_FILES", "any");
  const std::string path = tn::test::MakeTempDir("console-start") + "/lines.txt";
  std::ofstream(path) << "test\r\nquit\nhelp zzz\n";
  EXPECT_EQ(parser.interpret("start " + path, 0), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "Help for 'zzz' not available.\n");
  const std::string big = tn::test::MakeTempDir("console-start") + "/big.txt";
  // 1,048,577 line ends, one byte past the limit of 1 MiB.
  std::ofstream(big) << std::string((1 << 20) + 1, '\n');
  const std::string fifo = tn::test::MakeTempDir("console-start") + "/fifo";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The start
  // command has to refuse it by its type without waiting, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = tn::test::MakeTempDir("console-start") + "/notes.txt";
  // The first line is a command, yet the reply holds no "64/32": the second line has the whole
  // file refused. The reply gives that line's number and not its text.
  std::ofstream(text) << "test\nroot:$y$hash:19000:0:99999:7:::\n";
  const std::pair<std::string, std::string> refused[] = {
      {"/nonexistent/file", "not found"},
      {"/dev/urandom", "not a regular file"},
      {tn::test::MakeTempDir("console-start"), "not a regular file"},
      {big, "larger than 1 MiB"},
      {fifo, "not a regular file"},
      {text, "line 2 is neither a command nor Lua"},
  };
  for (const auto& [name, reason] : refused) {
    EXPECT_EQ(parser.interpret("start " + name, 0), CommandResult::GoOn);
    // A refusal carries the "Starting" line as well, unlike a file that ran, whose reply is that
    // of its last line.
    EXPECT_EQ(parser.console().output(), "Starting '" + name + "'\nCan't start '" + name + "': " + reason + "\n");
  }
  // With two arguments the line is still taken as a command, but nothing starts and nothing is
  // said.
  EXPECT_EQ(parser.interpret("start a b", 0), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(), "");
}

TEST_F(CmdParserTest, OnlyATcpClientIsRefusedAFileWithALineThatIsNoCommand) {
  const tn::test::ScopedEnv anyFile("TN_TCP_FILES", "any");
  const std::string path = tn::test::MakeTempDir("console-start") + "/commented.txt";
  std::ofstream(path) << "# water for the lake\ntest\nhelp zzz\n";
  // The screen (and a screenplay, which types into it) runs the file line by line.
  CmdParser gui(true);
  gui.console().setHeight(100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(gui.interpret("start " + path, 0), CommandResult::GoOn);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(gui.console().output(), "Help for 'zzz' not available.\n");
  // Seven lines, newest first: read from the end, they are the "Starting" line and then each of
  // the three file lines followed by its reply. The unknown first line does not stop the two after
  // it.
  const std::vector<std::string> shown(g_scrollback.begin(), g_scrollback.begin() + 7);
  EXPECT_EQ(shown, (std::vector<std::string>{"Help for 'zzz' not available.", "help zzz", "64/32", "test",
                                              "Unknown command: # water for the lake", "# water for the lake",
                                              "Starting '" + path + "'"}));
  // A TCP client gets the whole file refused before any line runs.
  EXPECT_EQ(parser.interpret("start " + path, 0), CommandResult::GoOn);
  EXPECT_EQ(parser.console().output(),
            "Starting '" + path + "'\nCan't start '" + path + "': line 1 is neither a command nor Lua\n");
}

// The check made before a remote start has to accept what interpret() accepts: aliases such as
// "d", lines starting with "placeholder", and Lua. In the first case the "64/32" of "test" is
// lost, because the last line's empty reply replaces it.
TEST_F(CmdParserTest, ATcpClientsStartRunsEveryLineTheConsoleTakesAsACommand) {
  const tn::test::ScopedEnv anyFile("TN_TCP_FILES", "any");
  const std::string dir = tn::test::MakeTempDir("console-start");
  struct Case {
    std::string lines, reply;
  };
  const Case cases[] = {
      {"test\nplaceholder\n", ""},
      {"placeholder with words\ntest\n", "64/32\n"},
      {"d\nplaceholder\nx = 1\nhelp zzz\n", "Help for 'zzz' not available.\n"},
      {"placeholder\nno command here\n", "Can't start '{file}': line 2 is neither a command nor Lua\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir + "/lines" + std::to_string(n++) + ".txt";
    std::ofstream(path) << c.lines;
    std::string reply = c.reply;
    // The path is known only inside the loop, so the table writes {file}, 6 characters, in its
    // place.
    if (const std::size_t at = reply.find("{file}"); at != std::string::npos) reply.replace(at, 6, path);
    EXPECT_EQ(parser.interpret("start " + path, 0), CommandResult::GoOn);
    const std::string expected = reply.rfind("Can't", 0) == 0 ? "Starting '" + path + "'\n" + reply : reply;
    EXPECT_EQ(parser.console().output(), expected) << c.lines;
  }
}

TEST_F(CmdParserTest, HistoryListsTheRunningConsolesLines) {
  parser.console().addHistory("from the net");
  // Added to the fixture's screen and not to gui's own console: on the screen, "hi" lists the
  // history of the console that g_console points to.
  screen.addHistory("typed on screen");
  testing::internal::CaptureStdout();
  parser.interpret("history", 0);
  const std::string remote = testing::internal::GetCapturedStdout();
  // Slot 19 is the newest of the 20, so a single line stands there. The list goes to standard
  // output and not into the reply.
  EXPECT_NE(remote.find("19: from the net\n"), std::string::npos);
  CmdParser gui(true);
  testing::internal::CaptureStdout();
  gui.interpret("hi", 0);
  const std::string local = testing::internal::GetCapturedStdout();
  EXPECT_NE(local.find("19: typed on screen\n"), std::string::npos);
  EXPECT_EQ(gui.console().output(), "");
}

}  // namespace
