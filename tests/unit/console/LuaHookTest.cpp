// Lua hook: print formatting, host functions, persistent globals, the line budget, the limits, the
// restricted environment of TCP chunks and the state the TCP sessions share.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "EngineLuaTest.h"
#include "ThreadCpuTime.h"
#include "console/LuaLimits.h"
#include "platform/TerminationSignals.h"

namespace {

class LuaHookTest : public tn::test::EngineLuaTest {
 protected:
  using EngineLuaTest::EngineLuaTest;

  // Runs the chunk and returns what it printed on the screen.
  std::string printed(const std::string& chunk) {
    screen.clearOutput();
    EXPECT_TRUE(lua.runChunk(chunk)) << chunk;
    return screen.output();
  }
};

TEST_F(LuaHookTest, PrintJoinsItsArgumentsWithoutSeparator) {
  struct Case {
    const char* chunk;
    const char* line;
  };
  const Case cases[] = {
      {"print(1, 'a', nil, true)", "1aniltrue\n"},
      {"print('007')", "7\n"},
      {"print('50%')", "50%\n"},
      {"print(10)", "10\n"},
      {"print(3.14159265)", "3.14159\n"},
      {"print(1e20)", "1e+20\n"},
      {"print(false, {})", "falsetable: \n"},
      {"print(print, 'x')", "x\n"},
      {"print()", "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.chunk), c.line) << c.chunk;
}

TEST_F(LuaHookTest, GlobalsStayForTheNextChunk) {
  EXPECT_TRUE(lua.runChunk("x = 5"));
  EXPECT_EQ(printed("print(x)"), "5\n");
}

TEST_F(LuaHookTest, ShapeFunctionsAreHarmlessPlaceholders) {
  EXPECT_EQ(printed("a, b = GetShapePosition(1) SetShapePosition(1, 2, 3) c = GetSelectedShape() print(a, b, c)"),
            "nilnilnil\n");
}

TEST_F(LuaHookTest, StandardLibrariesAreOpen) {
  EXPECT_EQ(printed("print(string.upper('ab'), math.floor(2.5), table.concat({1, 2}, '-'))"), "AB21-2\n");
}

TEST_F(LuaHookTest, EndlessLoopIsAbortedWithScriptTimeout) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("while true do end"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error in executing script!\n");
  EXPECT_EQ(screen.output(), "Script timeout!\n");
  // The next chunk gets a fresh budget.
  EXPECT_EQ(printed("for i = 1, 1000 do end print('after')"), "after\n");
}

TEST_F(LuaHookTest, EndlessLoopFromTheConsoleIsAnUnknownCommand) {
  CmdParser parser(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parser.interpret("for i = 1, 100000 do end", 0), CommandResult::GoOn);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(parser.console().output(), "Unknown command: for i = 1, 100000 do end\n");
  EXPECT_EQ(screen.output(), "Script timeout!\n");
}

TEST_F(LuaHookTest, SyntaxErrorFails) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("1+1"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error in executing script!\n");
  EXPECT_EQ(screen.output(), "");
}

TEST_F(LuaHookTest, ScriptFileRunsFromTheWorkingDirectoryWithoutBudget) {
  const tn::test::ScopedWorkingDirectory inside("console-script");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lua.runScriptFile();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ausgabe von C\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler beim Ausführen des Skripts !\n");

  std::ofstream("script.lua") << "n = 0 for i = 1, 30000 do n = n + 1 end print(n)\n";
  testing::internal::CaptureStdout();
  lua.runScriptFile();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ausgabe von C\n");
  EXPECT_EQ(screen.output(), "30000\n");
}

TEST_F(LuaHookTest, EndlessLoopsAreStoppedWhereverTheyRun) {
  const char* const chunks[] = {
      "while true do end",
      "coroutine.wrap(function() while true do end end)()",
      "co = coroutine.create(function() while true do end end) coroutine.resume(co) while true do end",
      "while true do pcall(function() while true do end end) end",
      // The loop is the chunk's last call: no event comes after the pcall that caught its stop.
      "pcall(function() while true do end end)",
      "pcall(coroutine.wrap(function() while true do end end))",
      "line_counter = 0 while true do line_counter = 0 end",
      "debug.sethook() while true do end",
      "require('debug').sethook() while true do end",
      "package.loaded.debug = nil require('debug').sethook() while true do end",
      "package.loadlib('liblua5.2.so.0', 'luaopen_debug')().sethook() while true do end",
      "setmetatable({}, {__gc = function() while true do end end}) collectgarbage() while true do end",
      "getmetatable(io.stdout).__gc = function() while true do end end",
  };
  for (const char* chunk : chunks) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lua.runChunk(chunk)) << chunk;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error in executing script!\n") << chunk;
    // The next chunk gets a fresh budget.
    EXPECT_EQ(printed("for i = 1, 1000 do end print('after')"), "after\n") << chunk;
  }
}

TEST_F(LuaHookTest, OrdinaryPatternsRunWhateverTheirShape) {
  struct Case {
    const char* chunk;
    const char* line;
  };
  const Case cases[] = {
      {"s = '  ' .. ('word '):rep(35) .. ' ' print(#s, #s:match('^%s*(.-)%s*$'))", "178174\n"},
      {"k, v = (('k'):rep(600) .. '=' .. ('v'):rep(600)):match('(%w+)=(%w+)') print(#k, #v)", "600600\n"},
      {"s, n = string.rep('a b ', 9000):gsub('%s+', ' ') print(#s, n)", "3600018000\n"},
      {"print(string.rep('a', 3000):find('.-b'), ('k=v'):match('(%w+)=(%w+)'))", "nilkv\n"},
      {"print(string.rep('a.', 3000):find('.-.-.-b', 1, true))", "nil\n"},
      {"print((string.gsub('a-b-c', '%-', '+')))", "a+b+c\n"},
      {"n = 0 for w in ('ab '):rep(5000):gmatch('%a+') do n = n + 1 end print(n)", "5000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.chunk), c.line) << c.chunk;
}

TEST_F(LuaHookTest, ACostlyPatternStopsTheChunkAtItsBudget) {
  const char* const chunks[] = {
      "x = ('('):rep(2e5):find('%b()')",
      // A pcall cannot let the chunk run on, not even to the end of its line: its time is over.
      "pcall(string.find, ('a'):rep(3000), '.-.-.-.-.-b') print('not reached')",
      "co = coroutine.wrap(function() pcall(string.find, ('a'):rep(3000), '.-.-.-.-.-b') print('not reached') end)"
      " pcall(co) print('not reached')",
  };
  for (const char* chunk : chunks) {
    screen.clearOutput();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lua.runChunk(chunk)) << chunk;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error in executing script!\n") << chunk;
    EXPECT_EQ(screen.output(), "Script timeout!\n") << chunk;
    EXPECT_EQ(printed("print(('k=v'):match('(%w+)=(%w+)'))"), "kv\n") << chunk;
  }
}

// One line of 400 sorts of a table of 510000 values: each sort is one library call of a tenth of a
// second or more (a minute in all), and the line holds no other line event.
std::string ALineOfSorts() {
  std::string line = "local t = {('a'):rep(510000):byte(1, -1)}";
  for (int i = 0; i < 400; ++i) line += " table.sort(t)";
  return line;
}

TEST_F(LuaHookTest, AChunkWhoseLinesTakeLongIsStoppedByTheClock) {
  // Few lines, or one, of costly library calls: the line budget alone would let them run for minutes.
  const std::string chunks[] = {"for i = 1, 19000 do local s = string.rep('ab', 4e6) end", ALineOfSorts()};
  for (const std::string& chunk : chunks) {
    screen.clearOutput();
    testing::internal::CaptureStderr();
    const tn::test::ThreadCpuStopwatch cpu;
    EXPECT_FALSE(lua.runChunk(chunk)) << chunk.substr(0, 60);
    // The work done: no more processor time than the budget's wall time and one call, whatever the
    // machine's load; without the clock, 30 s and more.
    EXPECT_LT(cpu.elapsed(), tn::lua::kTimeBudget + std::chrono::seconds(3));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen.output(), "Script timeout!\n");
    EXPECT_EQ(printed("print('after')"), "after\n");
  }
}

TEST_F(LuaHookTest, AChunkWhoseLastCallEndsPastTheDeadlineFails) {
  // One library call that outlasts the budget, and no event after it that could stop the chunk.
  CmdParser parser(true);
  const std::string line = "os.execute('sleep 3.5')";
  EXPECT_EQ(ReplyTo(parser, line), Unknown(line));
  EXPECT_EQ(screen.output(), "Script timeout!\n");
  EXPECT_EQ(printed("print('after')"), "after\n");
}

TEST_F(LuaHookTest, AChunkPrintsABoundedNumberOfLines) {
  const std::string output = printed("for i = 1, 5000 do print(i) end");
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), tn::lua::kPrintedLinesPerChunk);
  EXPECT_TRUE(output.ends_with("\n1000\n")) << output.substr(output.size() - 20);
  EXPECT_EQ(g_scrollback[0], "(4000 more printed lines not shown)");
  EXPECT_EQ(printed("print('next')"), "next\n");
}

TEST_F(LuaHookTest, ATerminationSignalStopsAChunkThroughItsOwnHook) {
  // The signal handler's callback arms the state's hook on every instruction: a chunk stops even
  // where no line event comes.
  testing::internal::CaptureStderr();
  tn::SetTerminationRequested(true);
  EXPECT_FALSE(lua.runChunk("local x = 0 for i = 1, 10 do x = x + i end"));
  tn::SetTerminationRequested(false);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed("print('after')"), "after\n");
}

TEST_F(LuaHookTest, MemoryIsCappedAndTheStateLivesOn) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("s = string.rep('x', 1024 * 1024 * 1024)"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed("print(s, #string.rep('x', 1000))"), "nil1000\n");
}

TEST_F(LuaHookTest, OsExitAsksForTheProgramToEnd) {
  EXPECT_FALSE(lua.takeExitRequest());
  EXPECT_TRUE(lua.runChunk("os.exit() print('not reached')"));
  EXPECT_EQ(screen.output(), "");
  EXPECT_TRUE(lua.takeExitRequest());
  EXPECT_FALSE(lua.takeExitRequest());
}

TEST_F(LuaHookTest, NetworkChunksReachNeitherFilesNorProcesses) {
  const char* const refused[] = {
      "os.execute('true')", "io.open('/etc/passwd')", "os.remove('x')", "os.rename('a', 'b')", "os.exit()",
      "print(os.getenv('HOME'))", "require('os')", "package.loadlib('x', 'y')", "dofile('/etc/passwd')",
      "loadfile('/etc/passwd')", "load('return 1')", "debug.getinfo(1)", "print(_G.io.write)",
  };
  testing::internal::CaptureStderr();
  for (const char* chunk : refused) EXPECT_FALSE(lua.runChunk(chunk, LuaSource::Network)) << chunk;
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(lua.takeExitRequest());
  EXPECT_TRUE(lua.runChunk("print(string.upper('ab'), math.floor(2.5), os.time() > 0, #table.concat({1}))",
                           LuaSource::Network));
  EXPECT_EQ(g_scrollback[0], "AB2true1");
}

// The TCP sessions as the program makes them: a parser each, running in turn.
class NetworkLuaTest : public LuaHookTest {
 protected:
  using LuaHookTest::LuaHookTest;

  // The session's reply to the line: empty when the chunk ran.
  static std::string reply(CmdParser& session, const std::string& line) { return ReplyTo(session, line); }
  static std::string unknown(const std::string& line) { return Unknown(line); }
};

// Tests of the sessions' room, not of their time: lines that build tens of MiB run on a clock that no
// load uses up.
class NetworkLuaRoomTest : public NetworkLuaTest {
 protected:
  NetworkLuaRoomTest() : NetworkLuaTest(tn::test::kClockForRoom) {}
};

TEST_F(NetworkLuaTest, TcpSessionsShareOneStateApartFromTheScreens) {
  {
    CmdParser first(false);
    EXPECT_EQ(reply(first, "x = 5 string.upper = nil"), "");
  }
  // A later session finds what an ended one left; the screen's state has none of it.
  CmdParser second(false);
  EXPECT_EQ(reply(second, "print(x)"), "");
  EXPECT_EQ(g_scrollback[0], "5");
  EXPECT_EQ(reply(second, "assert(x == 5 and string.upper == nil)"), "");
  EXPECT_EQ(printed("print(x, string.upper('a'))"), "nilA\n");
  // Nor does the screen's state reach the sessions.
  EXPECT_TRUE(lua.runChunk("y = 'screen'"));
  EXPECT_EQ(reply(second, "assert(y == nil)"), "");
}

TEST_F(NetworkLuaRoomTest, TheSessionsStateHasAMemoryBudgetOfItsOwn) {
  CmdParser first(false), second(false);
  // String building holds the buffer and the string at once: 10 MiB take 20 MiB for a moment.
  EXPECT_EQ(reply(first, "kept = ('x'):rep(2^20):rep(10)"), "");
  // 60 MiB more take 120 MiB while they are built: past what the state grants beside the 10 kept.
  const std::string over = "more = ('y'):rep(2^20):rep(60)";
  EXPECT_EQ(reply(first, over), unknown(over));
  EXPECT_EQ(reply(first, "test"), "64/32\n");
  // The screen allocates what the sessions' state has no room for.
  EXPECT_EQ(printed("big = ('x'):rep(2^20):rep(60) print(#big == 60 * 2^20) big = nil"), "true\n");
  // Any session can free what another left, and then the room is there.
  EXPECT_EQ(reply(second, "kept = nil"), "");
  EXPECT_EQ(reply(second, "more = ('y'):rep(2^20):rep(30)"), "");
  EXPECT_EQ(reply(first, "assert(#more == 30 * 2^20 and kept == nil) more = nil"), "");
}

TEST_F(NetworkLuaRoomTest, AChunkThatKeepsMoreThanTheStateMayHoldFails) {
  CmdParser first(false), second(false);
  // Data kept piece by piece: the collection that finds more than 64 MiB live ends the chunk, even
  // inside a pcall, and what it kept so far stays until a client frees it.
  const std::string piles[] = {
      "pile = {} for i = 1, 100 do pile[i] = mb .. i end",
      "pile = {} pcall(function() for i = 1, 100 do pile[i] = mb .. i end end)",
  };
  // One megabyte made once: each piece is then one copy, well inside the time budget also where
  // every copy is checked (the sanitizer build on a busy machine).
  EXPECT_EQ(reply(first, "mb = ('x'):rep(2^20)"), "");
  for (const std::string& line : piles) {
    EXPECT_EQ(reply(first, line), unknown(line));
    EXPECT_EQ(reply(first, "test"), "64/32\n");
    // The next chunk is not blamed for what it did not add: it frees, and the room is there again.
    EXPECT_EQ(reply(second, "assert(#pile > 50) pile = nil"), "");
    EXPECT_EQ(reply(second, "s = ('x'):rep(2^20):rep(50) assert(#s == 50 * 2^20) s = nil"), "");
  }
}

TEST_F(NetworkLuaRoomTest, AStateFilledToTheByteCanStillBeFreed) {
  CmdParser filler(false), other(false);
  EXPECT_EQ(reply(filler, "function fill() local mb = ('x'):rep(2^10):rep(2^10) held = {mb} "
                          "for _, size in ipairs({2^20, 2^16, 2^12, 256, 16, 1}) do "
                          "while pcall(string.sub, mb, 1, size) do held = {mb:sub(1, size), held} end end "
                          "while pcall(function() held = {held} end) do end end"),
            "");
  // The filler fails once a collection finds more live than the state may hold, whatever it catches.
  EXPECT_EQ(reply(filler, "fill()"), unknown("fill()"));
  const std::string freeing = "held = nil other = nil and_more = nil yet_another_name = nil";
  EXPECT_EQ(reply(other, freeing), "");
  EXPECT_EQ(reply(other, "v = ('y'):rep(2^20):rep(20) v = nil"), "");
}

TEST_F(LuaHookTest, NetworkChangesToTheLibrariesLeaveTheScreensAlone) {
  const char* const changes[] = {
      "string.upper = function() return 'changed' end",
      "tostring = function() return 'changed' end",
      "getmetatable('').__index = {upper = function() return 'changed' end}",
      "getmetatable('').__index.len = function() return -1 end",
      "table.concat = nil math.floor = nil",
      "_G.print = nil",
  };
  testing::internal::CaptureStderr();
  for (const char* change : changes) lua.runChunk(change, LuaSource::Network);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(lua.runChunk("assert(string.upper('a') == 'A' and ('a'):upper() == 'A' and tostring(1) == '1' and "
                           "('ab'):len() == 2 and table.concat({1, 2}) == '12' and math.floor(2.5) == 2 and print)"));
  EXPECT_EQ(printed("print(('a'):upper(), tostring(12))"), "A12\n");
}

TEST_F(LuaHookTest, FullNetworkLuaRunsInTheScreensState) {
  LuaHook full(true);
  EXPECT_TRUE(full.runChunk("print(type(io.open)) shared = 'net'", LuaSource::Network));
  EXPECT_EQ(g_scrollback[0], "function");
  // A TCP chunk's print shows on the screen but is no output of the screen's console.
  EXPECT_EQ(screen.output(), "");
  EXPECT_TRUE(full.runChunk("print(shared) shared = 'screen'"));
  EXPECT_EQ(screen.output(), "net\n");
  EXPECT_TRUE(full.runChunk("assert(shared == 'screen')", LuaSource::Network));
}

TEST_F(LuaHookTest, PrecompiledChunksAreRefused) {
  std::string binary = "\x1bLua";
  binary += std::string(40, '\0');
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk(binary));
  EXPECT_FALSE(lua.runChunk(binary, LuaSource::Network));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(screen.output(), "");
}

TEST_F(LuaHookTest, ATerminationSignalStopsEvenAScriptWithoutBudget) {
  const tn::test::ScopedWorkingDirectory inside("console-script-stop");
  std::ofstream("script.lua") << "while true do end\n";
  tn::SetTerminationRequested(true);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lua.runScriptFile();
  tn::SetTerminationRequested(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler beim Ausführen des Skripts !\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ausgabe von C\n");
}

}  // namespace
