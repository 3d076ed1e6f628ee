// xpcall of console Lua: the results of Lua 5.2's own, and a message handler that cannot carry a chunk
// past its budget, on the screen or over TCP.
#include <gtest/gtest.h>

#include <lua5.2/lua.hpp>

#include <chrono>
#include <string>

#include "EngineLuaTest.h"
#include "console/LuaLimits.h"
#include "console/LuaMessageHandler.h"

namespace {

// The string a chunk returns in a fresh state without limits, whose xpcall is Lua's own or ours;
// "error: " and the message when the chunk fails. show(...) names the count and every value.
std::string XpcallChunkResult(const std::string& chunk, bool ours) {
  lua_State* state = luaL_newstate();
  luaL_openlibs(state);
  if (ours) tn::lua::InstallBudgetedXpcall(state);
  luaL_dostring(state, "function show(...) local parts = {select('#', ...)} for i = 1, parts[1] do "
                       "parts[i + 1] = tostring((select(i, ...))) end return table.concat(parts, '|') end");
  std::string result;
  if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "=chunk") != LUA_OK || lua_pcall(state, 0, 1, 0) != LUA_OK) {
    result = "error: ";
  }
  const char* text = lua_tostring(state, -1);
  result += text ? text : "(no text)";
  lua_close(state);
  return result;
}

TEST(ConsoleXpcall, GivesLuasOwnResults) {
  struct Case {
    const char* chunk;
    const char* result;
  };
  const Case cases[] = {
      {"return show(xpcall(function(...) return ... end, print, 1, nil, 3))", "4|true|1|nil|3"},
      {"return show(xpcall(function() error('a') end, function(m) return 'handled ' .. m end))",
       "2|false|handled chunk:1: a"},
      {"return show(xpcall(function() error({}) end, type))", "2|false|table"},
      {"return show(xpcall(function() error('a', 0) end, function(...) return select('#', ...), 'more' end))",
       "2|false|1"},
      {"return show(xpcall(function() error('a', 0) end, function() end))", "2|false|nil"},
      // An error in the handler goes to the handler again, until it gives a result or nests too deep.
      {"return show(xpcall(function() error('a', 0) end, "
       "function(m) if m == 'a' then error('b', 0) end return 'got ' .. m end))",
       "2|false|got b"},
      {"return show(xpcall(error, error))", "2|false|error in error handling"},
      {"return show(xpcall(function() error('a') end, 42))", "2|false|error in error handling"},
      {"return show(xpcall(function() return xpcall(error, function() error('h', 0) end) end, print))",
       "3|true|false|error in error handling"},
      // Lua names the function by where it finds it first, which varies from state to state.
      {"return (show(pcall(xpcall, print)):gsub(\"to '[%w_.]+'\", \"to 'xpcall'\"))",
       "2|false|bad argument #2 to 'xpcall' (value expected)"},
      {"return show(xpcall(coroutine.wrap(function() error('w', 0) end), function(m) return 'h:' .. m end))",
       "2|false|h:w"},
      // A yield inside the protected call, then an error or a result after the resume.
      {"local co = coroutine.wrap(function() return show(xpcall(function() local v = coroutine.yield(1) "
       "error('after ' .. v, 0) end, function(m) return 'h:' .. m end)) end) return co() .. ' ' .. co('x')",
       "1 2|false|h:after x"},
      {"local co = coroutine.wrap(function() return show(xpcall(function(a) return coroutine.yield(a) + 1 end, "
       "print, 4)) end) return co() .. ' ' .. co(5)",
       "4 2|true|6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XpcallChunkResult(c.chunk, false), c.result) << c.chunk;
    EXPECT_EQ(XpcallChunkResult(c.chunk, true), c.result) << c.chunk;
  }
}

class BudgetedXpcallTest : public tn::test::EngineLuaTest {
 protected:
  // The console's reply to the line from the screen's parser or a TCP session's: empty when it ran.
  std::string reply(const std::string& line, bool network) { return ReplyTo(network ? session : screenParser, line); }

  CmdParser screenParser{true};
  CmdParser session{false};
};

TEST_F(BudgetedXpcallTest, AHandlerCannotCarryTheChunkPastItsBudget) {
  const char* const lines[] = {
      "xpcall(function() error('a') end, function() while true do end end)",
      "xpcall(function() while true do end end, function() while true do end end)",
      "xpcall(string.find, function() while true do end end, ('a'):rep(3000), '.-.-.-.-.-b')",
      "xpcall(coroutine.wrap(function() error('a') end), function() while true do end end)",
      "xpcall(error, function() return xpcall(error, function() while true do end end) end)",
      "xpcall(error, function() pcall(function() while true do end end) while true do end end)",
      "xpcall(error, coroutine.wrap(function() while true do end end))",
      "xpcall(error, function(m) local s = ('x'):rep(1e6) while true do s:find('.-.-y') end end)",
      "while true do xpcall(error, function() end) end",
  };
  for (const bool network : {false, true}) {
    for (const char* line : lines) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(reply(line, network), "Unknown command: " + std::string(line) + "\n") << network;
      // The budget and a generous margin for a busy machine.
      EXPECT_LT(std::chrono::steady_clock::now() - start, tn::lua::kTimeBudget + std::chrono::seconds(3)) << line;
      EXPECT_EQ(reply("test", network), "64/32\n") << line;
    }
  }
}

TEST_F(BudgetedXpcallTest, AHandlerThatReturnsGivesItsResult) {
  for (const bool network : {false, true}) {
    EXPECT_EQ(reply("ok, v = xpcall(function() error('a', 0) end, function(m) return 'handled ' .. m end) "
                    "assert(not ok and v == 'handled a')",
                    network),
              "");
    // A handler may take most of the budget and still answer.
    EXPECT_EQ(reply("ok, v = xpcall(error, function() for i = 1, 15000 do end return 'late' end) "
                    "assert(not ok and v == 'late')",
                    network),
              "");
    // As in Lua, a memory error skips the handler.
    EXPECT_EQ(reply("ok, v = xpcall(function() return ('x'):rep(2^30) end, function() return 'handled' end) "
                    "assert(not ok and v == 'not enough memory')",
                    network),
              "");
  }
}

}  // namespace
