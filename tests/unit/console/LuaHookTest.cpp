// Lua hook: print formatting, host functions, persistent globals, the line budget, the limits, the
// restricted environment of TCP chunks and the states of TCP sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "console/CmdParser.h"
#include "console/LuaHook.h"
#include "console/LuaLimits.h"
#include "platform/TerminationSignals.h"

namespace {

class LuaHookTest : public ::testing::Test {
 protected:
  void SetUp() override { g_console = &screen; }
  void TearDown() override { g_console = nullptr; }

  // Runs the chunk and returns what it printed on the screen.
  std::string printed(const std::string& chunk) {
    screen.clearOutput();
    EXPECT_TRUE(lua.runChunk(chunk)) << chunk;
    return screen.output();
  }

  ConsoleBuffer screen{true};
  LuaHook lua;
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
  LuaHook* saved = g_luaHook;
  g_luaHook = &lua;
  CmdParser parser(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(parser.interpret("for i = 1, 100000 do end", 0), CommandResult::GoOn);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(parser.console().output(), "Unknown command: for i = 1, 100000 do end\n");
  EXPECT_EQ(screen.output(), "Script timeout!\n");
  g_luaHook = saved;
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

// One line of 140 sorts of a table of 510000 values: each sort is one library call of a tenth of a
// second or more, and the line holds no other line event.
std::string ALineOfSorts() {
  std::string line = "local t = {('a'):rep(510000):byte(1, -1)}";
  for (int i = 0; i < 140; ++i) line += " table.sort(t)";
  return line;
}

TEST_F(LuaHookTest, AChunkWhoseLinesTakeLongIsStoppedByTheClock) {
  // Few lines, or one, of costly library calls: the line budget alone would let them run for minutes.
  const std::string chunks[] = {"for i = 1, 19000 do local s = string.rep('ab', 4e6) end", ALineOfSorts()};
  for (const std::string& chunk : chunks) {
    screen.clearOutput();
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lua.runChunk(chunk)) << chunk.substr(0, 60);
    // The budget plus one call, with a generous margin for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, tn::lua::kTimeBudget + std::chrono::seconds(3));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen.output(), "Script timeout!\n");
    EXPECT_EQ(printed("print('after')"), "after\n");
  }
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

TEST_F(LuaHookTest, NetworkGlobalsAndLibrariesAreApartFromTheScreens) {
  EXPECT_TRUE(lua.runChunk("x = 'net' string.upper = nil", LuaSource::Network));
  EXPECT_EQ(printed("print(x, string.upper('a'))"), "nilA\n");
  EXPECT_TRUE(lua.runChunk("print(x)", LuaSource::Network));
  EXPECT_EQ(g_scrollback[0], "net");
}

TEST_F(LuaHookTest, EachSessionHasItsOwnGlobalsAndTheyGoWithIt) {
  const std::size_t before = LuaSession::BytesInAllSessions();
  {
    LuaSession first;
    EXPECT_TRUE(lua.runChunk("kept = string.rep('x', 12 * 2^20) n = 1", LuaSource::Network, &first));
    EXPECT_GE(LuaSession::BytesInAllSessions(), before + (12u << 20));
    EXPECT_TRUE(lua.runChunk("assert(#kept == 12 * 2^20 and n == 1)", LuaSource::Network, &first));
    // Another session at the same time sees none of it and has its own memory account.
    LuaSession second;
    EXPECT_TRUE(lua.runChunk("assert(kept == nil and n == nil)", LuaSource::Network, &second));
    EXPECT_TRUE(lua.runChunk("mine = string.rep('y', 12 * 2^20)", LuaSource::Network, &second));
  }
  EXPECT_EQ(LuaSession::BytesInAllSessions(), before);
  LuaSession next;
  EXPECT_TRUE(lua.runChunk("assert(kept == nil and mine == nil and n == nil)", LuaSource::Network, &next));
  EXPECT_EQ(printed("print(kept, n)"), "nilnil\n");
}

TEST_F(LuaHookTest, ASessionsMemoryIsCappedAloneTheScreensIsNot) {
  LuaSession session;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("big = string.rep('x', 40 * 2^20)", LuaSource::Network, &session));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(lua.runChunk("assert(big == nil) ok = string.rep('x', 8 * 2^20)", LuaSource::Network, &session));
  EXPECT_EQ(printed("big = ('x'):rep(2^20):rep(100) print(#big == 100 * 2^20) big = nil"), "true\n");
}

TEST_F(LuaHookTest, ASessionsChangesToTheLibrariesStayInIt) {
  LuaSession changer, other;
  const char* const changes[] = {
      "string.upper = function() return 'changed' end",
      "tostring = function() return 'changed' end",
      "getmetatable('').__index = {upper = function() return 'changed' end}",
      "getmetatable('').__index.len = function() return -1 end",
      "table.concat = nil math.floor = nil",
      "_G.print = nil",
  };
  testing::internal::CaptureStderr();
  for (const char* change : changes) lua.runChunk(change, LuaSource::Network, &changer);
  testing::internal::GetCapturedStderr();
  const char* const unchanged =
      "assert(string.upper('a') == 'A' and ('a'):upper() == 'A' and tostring(1) == '1' and ('ab'):len() == 2 "
      "and table.concat({1, 2}) == '12' and math.floor(2.5) == 2 and print)";
  EXPECT_TRUE(lua.runChunk(unchanged, LuaSource::Network, &other));
  EXPECT_TRUE(lua.runChunk(unchanged, LuaSource::Network));
  EXPECT_TRUE(lua.runChunk(unchanged));
  EXPECT_EQ(printed("print(('a'):upper(), tostring(12))"), "A12\n");
}

TEST_F(LuaHookTest, AParsersLuaIsItsOwnAndEndsWithIt) {
  LuaHook* saved = g_luaHook;
  g_luaHook = &lua;
  {
    CmdParser first(false);
    EXPECT_EQ(first.interpret("owned = 'first'", 0), CommandResult::GoOn);
    EXPECT_EQ(first.console().output(), "");
    EXPECT_EQ(first.interpret("assert(owned == 'first')", 0), CommandResult::GoOn);
    EXPECT_EQ(first.console().output(), "");
  }
  CmdParser second(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(second.interpret("assert(owned == 'first')", 0), CommandResult::GoOn);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(second.console().output(), "Unknown command: assert(owned == 'first')\n");
  g_luaHook = saved;
}

TEST_F(LuaHookTest, FullNetworkLuaIsASetting) {
  LuaHook full(true);
  EXPECT_TRUE(full.runChunk("print(type(io.open))", LuaSource::Network));
  EXPECT_EQ(g_scrollback[0], "function");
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
