// Library calls whose work a chunk sizes (a length through __len, a count, a range) stop at the chunk's
// budget on the screen and over TCP, and the next line answers; ordinary calls of them run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "EngineLuaTest.h"
#include "ThreadCpuTime.h"
#include "console/LuaLimits.h"

namespace {

class LibraryBudgetTest : public tn::test::EngineLuaTest {};

enum class Outcome {
  Runs,        // the chunk runs to its end
  FailsAtOnce, // Lua's own error, before any long work
  TimesOut,    // stopped at the chunk's budget: "Script timeout!" in the window
};

struct LibraryLine {
  const char* line;
  Outcome outcome;
  bool tcpOnly = false;  // a variant whose stop works alike on both consoles: run once, to keep the test short
};

// A table whose length is the largest a shift can start from.
#define TN_LONG_TABLE "setmetatable({}, {__len = function() return 2147483646 end})"

const LibraryLine kLibraryLines[] = {
    {"table.insert(" TN_LONG_TABLE ", 1, 'x')", Outcome::TimesOut},
    {"table.remove(" TN_LONG_TABLE ", 1)", Outcome::TimesOut},
    // A pcall as the last call: nothing after it may let the chunk count as a success.
    {"pcall(table.insert, " TN_LONG_TABLE ", 1, 'x')", Outcome::TimesOut, true},
    {"coroutine.wrap(function() pcall(table.remove, " TN_LONG_TABLE ", 2) end)()", Outcome::TimesOut, true},
    // Copies of nothing are no work: Lua's own took seconds over them.
    {"assert(string.rep('', 2147483647) == '' and ('').rep('', 2147483647, '') == '')", Outcome::Runs},
    // Ranges over elements that are not there end at the first of them, or before they start.
    {"table.concat(" TN_LONG_TABLE ")", Outcome::FailsAtOnce},
    {"table.concat({}, 'x', 1, 2147483647)", Outcome::FailsAtOnce},
    {"table.unpack({}, 1, 2147483647)", Outcome::FailsAtOnce},
    {"string.char(table.unpack({}, 1, 2^20))", Outcome::FailsAtOnce},
    // What users do every day: a small share of the budget, also on a busy machine.
    {"local t = {} for i = 1, 2000 do table.insert(t, 1, i) end assert(t[1] == 2000 and t[2000] == 1)", Outcome::Runs},
    {"local t = {} for i = 1, 2000 do t[i] = i end for i = 1, 1999 do table.remove(t, 1) end "
     "assert(#t == 1 and t[1] == 2000 and table.remove(t) == 2000 and #t == 0)",
     Outcome::Runs},
    {"local t = {'a', 'c'} table.insert(t, 2, 'b') table.insert(t, 'd') assert(table.concat(t) == 'abcd')",
     Outcome::Runs},
    {"assert(#('ab'):rep(4e6) == 8e6 and ('ab'):rep(3, ', ') == 'ab, ab, ab')", Outcome::Runs},
    {"local t = {} for i = 1, 10000 do t[i] = i end assert(#table.concat(t, ',') == 48893)", Outcome::Runs},
    {"local t = {} for i = 1, 60 do t[i] = ('x'):rep(2^16) end assert(#table.concat(t, '\\n') == 60 * 2^16 + 59)",
     Outcome::Runs},
};

#undef TN_LONG_TABLE

TEST_F(LibraryBudgetTest, WorkAChunkSizesStopsAtItsBudget) {
  // The rows that run or fail at once are not about time: they run on the clock for room, so that a
  // busy machine cannot stop them, and their processor time is bounded by a third of the budget.
  LuaHook unbudgeted(LuaHook::NetworkLuaIsFullFromEnvironment(), tn::test::kClockForRoom);
  for (const LuaSource source : {LuaSource::Screen, LuaSource::Network}) {
    for (const LibraryLine& row : kLibraryLines) {
      if (row.tcpOnly && source == LuaSource::Screen) continue;
      SCOPED_TRACE(std::string(source == LuaSource::Screen ? "screen: " : "TCP: ") + row.line);
      const bool timesOut = row.outcome == Outcome::TimesOut;
      LuaHook& hook = timesOut ? lua : unbudgeted;
      screen.clearOutput();
      testing::internal::CaptureStderr();
      const tn::test::ThreadCpuStopwatch cpu;
      EXPECT_EQ(hook.runChunk(row.line, source), row.outcome == Outcome::Runs);
      // The work done, as processor time: a chunk stopped at its budget uses no more than the budget's
      // wall time and one step, whatever the machine's load (Lua's own took 30 seconds and more).
      const auto bound = timesOut ? tn::lua::kTimeBudget + std::chrono::seconds(3) : tn::lua::kTimeBudget / 3;
      EXPECT_LT(cpu.elapsed(), bound);
      testing::internal::GetCapturedStderr();
      if (source == LuaSource::Screen) {
        EXPECT_EQ(screen.output(), timesOut ? "Script timeout!\n" : "");
      }
      EXPECT_TRUE(hook.runChunk("local t = {3} table.insert(t, 1, 1) assert(table.remove(t) == 3)", source));
    }
  }
}

}  // namespace
