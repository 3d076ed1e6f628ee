// Lua hook: print formatting, host functions, persistent globals and the line-count abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "console/CmdParser.h"
#include "console/LuaHook.h"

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

TEST_F(LuaHookTest, AbortSnippetIsOneLineOf231Characters) {
  const std::string snippet = LuaHook::abortSnippet();
  EXPECT_EQ(snippet.size(), 231u);
  EXPECT_EQ(snippet.find('\n'), std::string::npos);
  EXPECT_NE(snippet.find("if line_counter > 20000 then \t\tdebug.sethook()         print(\"Script timeout!\")"),
            std::string::npos);
}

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

TEST_F(LuaHookTest, ChunkThatResetsTheCounterRunsPastTheBudget) {
  EXPECT_EQ(printed("n = 0 for i = 1, 30000 do line_counter = 0 n = n + 1 end print(n)"), "30000\n");
}

TEST_F(LuaHookTest, SyntaxErrorFails) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("1+1"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Error in executing script!\n");
  EXPECT_EQ(screen.output(), "");
}

TEST_F(LuaHookTest, LineIsNotRunWhenTheCounterCannotBeInstalled) {
  EXPECT_TRUE(lua.runChunk("debug = nil"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lua.runChunk("print('ran')"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Can't install abort-counter!\n");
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

}  // namespace
