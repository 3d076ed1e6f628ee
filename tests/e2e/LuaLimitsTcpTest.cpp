// Console Lua that would hang or flood the program, sent over TCP: each line is answered, the program
// stays responsive, its memory comes back, and it still ends with status 0. Ordinary pattern work runs
// whatever the pattern's shape. The TCP sessions share one Lua state with a memory budget of its own,
// which no client can lock for the others, and whose room holds what the README names.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "LuaSortAdversary.h"
#include "MapFolder.h"
#include "RunningProgram.h"

namespace tn::test {
namespace {

struct HangingLine {
  const char* name;
  const char* line;
  bool fullLua;  // needs TN_TCP_LUA=full
};

const std::vector<HangingLine> kHangingLines = {
    {"finalizer loop", "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()", false},
    {"finalizer loop, kept", "kept = setmetatable({}, {__gc = function() while true do end end})", false},
    {"debug through require", "require('debug').sethook() while true do end", true},
    {"debug through loadlib", "package.loadlib('liblua5.2.so.0', 'luaopen_debug')().sethook() while true do end", true},
    {"costly lines", "for i = 1, 19000 do local s = string.rep('ab', 4e6) end", false},
};

TEST(LuaLimitsTcpE2E, EveryHangingLineIsAnsweredAndTheProgramEndsInOrder) {
  for (const bool fullLua : {false, true}) {
    MapFolder folder("tn-luahang");
    RunningProgram program(folder.map(), {.environment = {{"TN_TCP_LUA", fullLua ? "full" : ""}},
                                          .workingDir = folder.dir()});
    ConsoleClient client(program.port());
    ASSERT_TRUE(client.connected()) << program.output();
    for (const HangingLine& row : kHangingLines) {
      if (row.fullLua && !fullLua) continue;
      SCOPED_TRACE(row.name);
      EXPECT_EQ(client.command(row.line), "Unknown command: " + std::string(row.line) + "\n");
      EXPECT_EQ(client.command("test"), "64/32\n");
    }
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
  }
}

TEST(LuaLimitsTcpE2E, ALineOfLongLibraryCallsStopsAtTheBudget) {
  MapFolder folder("tn-luasorts");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  // About 6 KB: 400 sorts of 510000 values, a tenth of a second or more each (a minute in all), and no
  // other line event.
  std::string sorts = "local t = {('a'):rep(510000):byte(1, -1)}";
  for (int i = 0; i < 400; ++i) sorts += " table.sort(t)";
  const auto start = std::chrono::steady_clock::now();
  const std::string reply = client.command(sorts);
  // The reply names the line, cut to a console line.
  EXPECT_TRUE(reply.starts_with("Unknown command: " + sorts.substr(0, 60)) && reply.ends_with("\n"))
      << reply.substr(0, 80);
  // 3 seconds and one sort.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBudgetedAnswerLimit);
  EXPECT_EQ(client.command("test"), "64/32\n");
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

TEST(LuaLimitsTcpE2E, TcpSessionsShareOneLuaStateWithABudgetOfItsOwn) {
  for (const bool fullLua : {false, true}) {
    SCOPED_TRACE(fullLua ? "TN_TCP_LUA=full" : "restricted");
    MapFolder folder("tn-luashared");
    RunningProgram program(folder.map(), {.environment = {{"TN_TCP_LUA", fullLua ? "full" : ""}},
                                          .workingDir = folder.dir()});
    {
      ConsoleClient first(program.port());
      ASSERT_TRUE(first.connected()) << program.output();
      EXPECT_EQ(first.command("x = 5"), "");
      EXPECT_EQ(first.command("kept = ('x'):rep(2^22)"), "");
      EXPECT_EQ(first.lastCommand("quit"), "Disconnecting from tarnvel. Bye!\n");
    }
    ConsoleClient second(program.port());
    EXPECT_EQ(second.command("print(x) assert(x == 5 and #kept == 2^22)"), "");
    // Past the sessions' budget (the screen's, with full Lua) the line fails at once and the program
    // answers on.
    const std::string over = "more = ('y'):rep(2^20):rep(300)";
    EXPECT_EQ(second.command(over), "Unknown command: " + over + "\n");
    EXPECT_EQ(second.command("test"), "64/32\n");
    // The sessions' state keeps less than the screen's: lines that keep 4 MiB more each (a small share
    // of a line's budget on a busy machine) are refused once it holds more than 48 MiB and before 80
    // (its edges are the unit tests'); with full Lua they run in the screen's state, which keeps 80.
    const std::string add = "more = more or {} more[#more + 1] = ('y'):rep(2^22)";
    int added = 0;
    std::string refusal;
    while (added < 20 && (refusal = second.command(add)).empty()) ++added;
    if (fullLua) {
      EXPECT_EQ(added, 20);
    } else {
      EXPECT_EQ(refusal, "Unknown command: " + add + "\n");
      EXPECT_GE(added, 12);
      EXPECT_LT(added, 20);
    }
    EXPECT_EQ(second.command("test"), "64/32\n");
    // What a client left, another frees, and the room is there again.
    EXPECT_EQ(second.command("kept = nil more = nil"), "");
    for (int line = 1; line <= 4; ++line) EXPECT_EQ(second.command(add), "") << line;
    EXPECT_EQ(second.command("assert(#more == 4) more = nil"), "");
    EXPECT_EQ(second.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
  }
}

struct AnsweredLine {
  const char* name;
  const char* line;
  bool runs;  // ordinary work: the line runs and has no reply; else it fails ("Unknown command:")
};

// Sends the lines in turn to a program of its own: each runs or fails as its row says, within the
// chunk's 3 seconds and a margin for a busy machine, and the program answers the next line.
void ExpectEveryLineAnswered(const char* folderName, const std::vector<AnsweredLine>& lines) {
  MapFolder folder(folderName);
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  for (const AnsweredLine& row : lines) {
    SCOPED_TRACE(row.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.command(row.line), row.runs ? std::string() : "Unknown command: " + std::string(row.line) + "\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBudgetedAnswerLimit);
    EXPECT_EQ(client.command("test"), "64/32\n");
  }
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

const std::vector<AnsweredLine> kPatternLines = {
    {"trim", "assert(('  ' .. ('word '):rep(35) .. ' '):match('^%s*(.-)%s*$') == ('word '):rep(34) .. 'word')",
     true},
    {"key and value", "local k, v = (('k'):rep(600) .. '=' .. ('v'):rep(600)):match('(%w+)=(%w+)') "
                      "assert(#k == 600 and #v == 600)",
     true},
    {"blanks squeezed", "local s, n = string.rep('a b ', 9000):gsub('%s+', ' ') assert(#s == 36000 and n == 18000)",
     true},
    {"words of a megabyte", "assert(select(2, ('lorem ipsum '):rep(90000):gsub('%a+', '%0')) == 180000)", true},
    {"nested repetitions", "x = string.rep('a', 3000):find('.-.-.-.-.-b')", false},
    {"a repetition before a long literal", "x = ('a'):rep(1e6):match('(.-)' .. ('a'):rep(1000) .. 'b')", false},
    {"a long plain needle", "x = ('a'):rep(5e7):find(('a'):rep(1e5) .. 'b', 1, true)", false},
    {"a balance on deep input", "x = ('('):rep(4e5):find('%b()')", false},
};

TEST(LuaLimitsTcpE2E, PatternsAreBoundedByTheirWorkNotByTheirShape) {
  ExpectEveryLineAnswered("tn-luapatterns", kPatternLines);
}

TEST(LuaLimitsTcpE2E, AFloodOfPrintsLeavesNoMemoryBehind) {
  MapFolder folder("tn-luaprint");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  const std::string flood = "for i = 1, 19000 do print('line ' .. i .. string.rep('x', 900)) end";
  EXPECT_EQ(client.command(flood), "");  // warms up what the program keeps anyway
  const long before = program.residentKiB();
  for (int repeat = 0; repeat < 5; ++repeat) EXPECT_EQ(client.command(flood), "");
  const long after = program.residentKiB();
  EXPECT_LT(after - before, 10 * 1024) << before << " KiB before, " << after << " KiB after";
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

const std::vector<HangingLine> kLoopingMessageHandlers = {
    {"after an error", "xpcall(function() error('a') end, function() while true do end end)", false},
    {"after a timeout", "xpcall(function() while true do end end, function() while true do end end)", false},
    {"after a costly pattern",
     "xpcall(string.find, function() while true do end end, ('a'):rep(3000), '.-.-.-.-.-b')", false},
    {"after an error in coroutine.wrap",
     "xpcall(coroutine.wrap(function() error('a') end), function() while true do end end)", false},
};

TEST(LuaLimitsTcpE2E, AMessageHandlerCannotHoldTheProgram) {
  MapFolder folder("tn-luaxpcall");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  for (const HangingLine& row : kLoopingMessageHandlers) {
    SCOPED_TRACE(row.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.command(row.line), "Unknown command: " + std::string(row.line) + "\n");
    // The 3 seconds of the budget.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBudgetedAnswerLimit);
    EXPECT_EQ(client.command("test"), "64/32\n");
  }
  EXPECT_EQ(client.command("ok, v = xpcall(function() error('a', 0) end, function(m) return 'handled ' .. m end) "
                           "assert(not ok and v == 'handled a')"),
            "");
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

TEST(LuaLimitsTcpE2E, NoClientCanLockTheSharedStateForTheOthers) {
  MapFolder folder("tn-lualock");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient attacker(program.port());
  ASSERT_TRUE(attacker.connected()) << program.output();
  const std::string locks[] = {
      "setmetatable(_G, {__metatable = false, big = ('x'):rep(56 * 2^20), __newindex = function() end})",
      "getmetatable('').__index = function() error('poisoned') end getmetatable('').__metatable = 1",
      "w = setmetatable({}, {__mode = 'k'})",
  };
  for (const std::string& lock : locks) EXPECT_EQ(attacker.command(lock), "Unknown command: " + lock + "\n");
  ConsoleClient other(program.port());
  EXPECT_EQ(other.command("defined = 1 s = ('x'):rep(10 * 2^20) assert(#s == 10 * 2^20 and defined == 1) s = nil"), "");
  EXPECT_EQ(other.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

TEST(LuaLimitsTcpE2E, AnAdversarialSortStopsAtTheBudget) {
  MapFolder folder("tn-luasort");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  ConsoleClient client(program.port());
  ASSERT_TRUE(client.connected()) << program.output();
  // About 4 KB: 1000 strings of 40000 bytes that differ only at their end, in an order for which Lua's
  // own sort compares them some 250000 times through every byte, about a minute here.
  const std::string sort = "local p = {" + tn::test::QuadraticOrderForLuasSort(1000) +
                           "} local prefix = ('\\0'):rep(40000) local t = {} "
                           "for i = 1, #p do t[i] = prefix .. ('%05d'):format(p[i]) end table.sort(t)";
  const auto start = std::chrono::steady_clock::now();
  const std::string reply = client.command(sort);
  EXPECT_TRUE(reply.starts_with("Unknown command: " + sort.substr(0, 60)) && reply.ends_with("\n"))
      << reply.substr(0, 80);
  // The 3 seconds of the budget.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBudgetedAnswerLimit);
  EXPECT_EQ(client.command("test"), "64/32\n");
  EXPECT_EQ(client.command("local t = {} for i = 1, 5000 do t[i] = (i * 7919) % 10007 end table.sort(t) "
                           "for i = 2, #t do assert(t[i - 1] <= t[i]) end"),
            "");
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

// Work a line sizes through a length, a count or the data it holds: the shifts stop at the budget,
// copies of nothing are no work, ordinary work of that kind runs, and a line that asks for more than
// the TCP state's room fails at once and leaves what the state keeps. Room, not time: no line that runs
// builds more than 4 MiB, a small share of its budget also on a busy machine (the room's edges are
// the unit tests' rows, on a clock of their own).
const std::vector<AnsweredLine> kSizedWorkLines = {
    {"an insert through __len",
     "table.insert(setmetatable({}, {__len = function() return 2147483646 end}), 1, 'x')", false},
    {"a remove through __len", "table.remove(setmetatable({}, {__len = function() return 2147483646 end}), 1)",
     false},
    {"2^31 copies of nothing", "assert(string.rep('', 2147483647) == '')", true},
    {"a 1 MiB concat", "local kb = ('x'):rep(2^16) local t = {} for i = 1, 16 do t[i] = kb end "
                       "big = table.concat(t) assert(#big == 2^20) big = nil", true},
    {"a gsub over 256 KiB", "local r, n = (('x'):rep(2^18 - 1) .. 'y'):gsub('y', 'z') assert(n == 1)", true},
    {"keeps 4 MiB", "keep = {('x'):rep(2^22)}", true},
    {"holds 4 MiB more while it runs", "local s = ('z'):rep(2^22) assert(#s == 2^22)", true},
    {"asks for more than its room at once", "big = ('z'):rep(2^20):rep(200)", false},
    {"frees what it kept", "assert(#keep[1] == 2^22 and big == nil) keep = nil", true},
};

TEST(LuaLimitsTcpE2E, SizedWorkStopsAtTheBudgetAndTheRoomHolds) {
  ExpectEveryLineAnswered("tn-luasized", kSizedWorkLines);
}

}  // namespace
}  // namespace tn::test
