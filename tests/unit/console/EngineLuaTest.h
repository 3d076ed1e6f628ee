// A fixture with the engine's Lua state and the screen's console installed, and the replies of parsers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/CmdParser.h"
#include "console/ConsoleBuffer.h"
#include "console/LuaHook.h"
#include "console/LuaLimits.h"

namespace tn::test {

// The clock of a state for tests of room, not time: a line that copies tens of MiB several times can
// take seconds on a busy machine, and no load uses up this.
constexpr std::chrono::minutes kClockForRoom{10};

class EngineLuaTest : public ::testing::Test {
 protected:
  // timeBudget: the clock of every chunk; the program's, or kClockForRoom.
  explicit EngineLuaTest(std::chrono::milliseconds timeBudget = tn::lua::kTimeBudget)
      : lua(LuaHook::NetworkLuaIsFullFromEnvironment(), timeBudget) {}

  void SetUp() override {
    g_console = &screen;
    saved_ = g_luaHook;
    g_luaHook = &lua;
  }
  void TearDown() override {
    g_luaHook = saved_;
    g_console = nullptr;
  }

  // The parser's reply to the line: empty when it ran as Lua. What Lua writes to standard error is dropped.
  static std::string ReplyTo(CmdParser& parser, const std::string& line) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(parser.interpret(line, 0), CommandResult::GoOn) << line;
    testing::internal::GetCapturedStderr();
    return parser.console().output();
  }
  static std::string Unknown(const std::string& line) { return "Unknown command: " + line + "\n"; }

  ConsoleBuffer screen{true};
  LuaHook lua;

 private:
  LuaHook* saved_ = nullptr;
};

}  // namespace tn::test
