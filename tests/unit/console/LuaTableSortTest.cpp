// table.sort of console Lua: the comparisons, results and errors of Lua 5.2's own, and an order that
// makes Lua's quicksort quadratic stopped at the chunk's budget on the screen and over TCP.
#include <gtest/gtest.h>

#include <lua5.2/lua.hpp>

#include <chrono>
#include <string>

#include "EngineLuaTest.h"
#include "LuaSortAdversary.h"
#include "LuaStockComparison.h"
#include "ThreadCpuTime.h"
#include "console/ConsoleBuffer.h"
#include "console/LuaHook.h"
#include "console/LuaLimits.h"
#include "console/LuaTableSort.h"

namespace {

// A state without limits whose table.sort is ours and whose stock_sort is Lua's own.
class SortComparisonState : public tn::test::StockComparisonState {
 public:
  SortComparisonState() : StockComparisonState("stock_sort = table.sort", tn::lua::InstallCountingTableSort) {}
};

// Sorts the same random records (keys with many ties, ids to tell equal keys apart) with both sorts,
// by `<` through __lt, by an order function, and by an order function that answers at random (the
// same answers for both); returns "same" or the first difference in results, comparisons or errors.
const char* const kSortAgainstStock = R"(
math.randomseed(42)
for round = 1, 400 do
  local n = math.random(0, 70)
  local range = math.random(1, 4) == 1 and 1 or math.random(1, n + 1)
  local keys = {}
  for i = 1, n do keys[i] = math.random(range) end
  for _, how in ipairs({'lt', 'function', 'random'}) do
    local outcome = {}
    for s, sort in ipairs({stock_sort, table.sort}) do
      local log = {}
      local function less(a, b) log[#log + 1] = a.id .. '<' .. b.id return a.k < b.k end
      local mt = {__lt = less}
      local t = {}
      for i = 1, n do t[i] = setmetatable({k = keys[i], id = i}, mt) end
      math.randomseed(round)
      local ok, message
      if how == 'lt' then ok, message = pcall(sort, t)
      elseif how == 'function' then ok, message = pcall(sort, t, less)
      else ok, message = pcall(sort, t, function(a, b) log[#log + 1] = a.id .. '?' .. b.id return math.random() < 0.5 end) end
      local ids = {}
      for i = 1, n do ids[i] = t[i].id end
      outcome[s] = tostring(ok) .. ' ' .. tostring(message) .. ' / ' .. table.concat(ids, ',') .. ' / ' .. table.concat(log, ' ')
    end
    if outcome[1] ~= outcome[2] then return 'round ' .. round .. ' ' .. how .. ': ' .. outcome[1] .. ' | ' .. outcome[2] end
  end
end
return 'same'
)";

TEST(CountingTableSort, MakesLuasComparisonsWithLuasResults) {
  SortComparisonState lua;
  EXPECT_EQ(lua.run(kSortAgainstStock), "same");
}

TEST(CountingTableSort, GivesLuasErrorsAndUsesTheLength) {
  SortComparisonState lua;
  // The arguments of a sort; each sort gets fresh tables.
  const char* const arguments[] = {
      "nil",
      "{1, 2}, 3",
      "{1, 'a', 2}",
      "{{}, {}}",
      "{3, 1, 2}, function(a, b) return true end",
      "{5, 4, 3, 2, 1, 0}, function(a, b) return true end",
      "{3, 1, 2}, function(a, b) error('order', 0) end",
      "setmetatable({3, 2, 1, 0}, {__len = function() return 3 end})",
      "setmetatable({}, {__len = function() return 'x' end})",
      "{5, 3, nil, 1}",
      "{'b', 'a\\0b', 'a', 'a\\0a', ''}",
  };
  for (const std::string argument : arguments) {
    const std::string chunk =
        "local function run(sort) local args = {" + argument + "} local ok, message = pcall(sort, args[1], args[2]) "
        "local shown = {} if type(args[1]) == 'table' then for i = 1, 5 do local v = rawget(args[1], i) "
        "shown[i] = type(v) == 'table' and 'table' or tostring(v) end end "
        // Lua names the function by where it finds it: stock_sort or table.sort.
        "message = tostring(message):gsub(\"to '[%w_.]+'\", \"to 'sort'\") "
        "return tostring(ok) .. ' ' .. message .. ' ' .. table.concat(shown, ',') end "
        "local stock, ours = run(stock_sort), run(table.sort) "
        "return stock == ours and 'same: ' .. stock or stock .. ' | ' .. ours";
    const std::string result = lua.run(chunk);
    EXPECT_TRUE(result.starts_with("same: ")) << argument << ": " << result;
  }
}

// The comparisons Lua's own sort makes on the values.
long StockComparisons(const std::string& values) {
  SortComparisonState lua;
  return std::stol(lua.run("local t, n = {" + values +
                           "}, 0 stock_sort(t, function(a, b) n = n + 1 return a < b end) return tostring(n)"));
}

TEST(CountingTableSort, TheAdversarialOrderIsQuadraticForLuasSort) {
  const int n = 1000;
  std::string ascending;
  for (int i = 1; i <= n; ++i) ascending += (i > 1 ? "," : "") + std::to_string(i);
  // n log n comparisons for an ordinary order; about n^2 / 4 for the adversarial one.
  EXPECT_LT(StockComparisons(ascending), 20 * n);
  EXPECT_GT(StockComparisons(tn::test::QuadraticOrderForLuasSort(n)), n * n / 5);
}

class CountingTableSortBudget : public ::testing::Test {
 protected:
  void SetUp() override { g_console = &screen; }
  void TearDown() override { g_console = nullptr; }

  ConsoleBuffer screen{true};
  LuaHook lua;
};

TEST_F(CountingTableSortBudget, AnAdversarialSortStopsAtTheBudget) {
  // 1000 strings of 40000 bytes that differ only at their end, in the adversarial order: Lua's own
  // sort compares them about 250000 times, each through every byte (NUL bytes make each a slow
  // comparison), for about a minute.
  const std::string sort = "local p = {" + tn::test::QuadraticOrderForLuasSort(1000) +
                           "} local prefix = ('\\0'):rep(40000) local t = {} "
                           "for i = 1, #p do t[i] = prefix .. ('%05d'):format(p[i]) end table.sort(t)";
  for (const LuaSource source : {LuaSource::Screen, LuaSource::Network}) {
    screen.clearOutput();
    testing::internal::CaptureStderr();
    const tn::test::ThreadCpuStopwatch cpu;
    EXPECT_FALSE(lua.runChunk(sort, source));
    // No more processor time than the budget's wall time, whatever the machine's load.
    EXPECT_LT(cpu.elapsed(), tn::lua::kTimeBudget + std::chrono::seconds(3));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen.output(), "Script timeout!\n");
    EXPECT_TRUE(lua.runChunk("local t = {2, 1} table.sort(t) assert(t[1] == 1)", source));
  }
}

TEST_F(CountingTableSortBudget, OrdinarySortsRunAsBefore) {
  // Ordinary work, not time: the chunks run on the clock for room, so that a busy machine cannot stop
  // them, and each sort's processor time is bounded by a third of the budget.
  LuaHook unbudgeted(LuaHook::NetworkLuaIsFullFromEnvironment(), tn::test::kClockForRoom);
  for (const LuaSource source : {LuaSource::Screen, LuaSource::Network}) {
    // 57000 values, put together over a few chunks (each has its line budget), then sorted in one.
    EXPECT_TRUE(unbudgeted.runChunk("numbers, words = {}, {}", source));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(unbudgeted.runChunk("for i = 1, 19000 do local x = math.random() numbers[#numbers + 1] = x "
                                      "words[#words + 1] = tostring(x) end",
                                      source));
    }
    const char* const sorts[] = {
        "table.sort(numbers) for i = 2, 19000 do assert(numbers[i - 1] <= numbers[i]) end",
        // Each call of an order function is a line: a thousand values sort within the line budget.
        "local t = {table.unpack(words, 1, 1000)} table.sort(t, function(a, b) return a > b end) "
        "assert(t[1] >= t[2] and t[999] >= t[1000])",
        "table.sort(words) assert(words[1] <= words[2] and words[#words - 1] <= words[#words])",
        "local t = {('ab'):rep(100), ('ab'):rep(99) .. 'a', ('ab'):rep(100) .. 'c'} table.sort(t) "
        "assert(t[1] == ('ab'):rep(99) .. 'a' and t[3] == ('ab'):rep(100) .. 'c')",
    };
    for (const char* sort : sorts) {
      const tn::test::ThreadCpuStopwatch cpu;
      EXPECT_TRUE(unbudgeted.runChunk(sort, source)) << sort;
      EXPECT_LT(cpu.elapsed(), tn::lua::kTimeBudget / 3) << sort;
    }
  }
}

}  // namespace
