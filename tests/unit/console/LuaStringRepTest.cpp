// string.rep of console Lua: the results and errors of Lua 5.2's own, filled by doubling.
#include <gtest/gtest.h>

#include <string>

#include "LuaStockComparison.h"
#include "console/LuaStringRep.h"

namespace {

TEST(CountingStringRep, GivesLuasResultsAndErrors) {
  tn::test::StockComparisonState lua("stock_rep = string.rep", tn::lua::InstallCountingStringRep);
  const char* const arguments[] = {
      "'ab', 3",
      "'ab', 3, ', '",
      "'ab', 1, ', '",
      "'ab', 0, ', '",
      "'ab', -5",
      "'', 5",
      "'', 4, '-'",
      "'', 100000",
      "'', 100000, ''",
      "'x', 2^31",
      "'x', 2.7",
      "'x', '3'",
      "12, 2, 3",
      "'a\\0b', 3, '\\0'",
      "'abc', 1000, ''",
      "'abc', 999, 'defg'",
      "'xy', 2^62",
      "nil, 2",
      "'x'",
      "'x', 'many'",
      "'x', 2, {}",
      // A length that is no whole number of the doublings, and a separator longer than the piece.
      "('0123456789'):rep(7), 1001, '|'",
      "'a', 100003, ('-'):rep(37)",
  };
  for (const std::string argument : arguments) {
    const std::string chunk = "local function run(rep) local ok, s = pcall(rep, " + argument + ") "
                              "if not ok then return 'error ' .. tostring(s):gsub(\"'[%w_.]+'\", \"'rep'\") end "
                              "return #s .. ' ' .. s end "
                              "local stock, ours = run(stock_rep), run(string.rep) "
                              "return stock == ours and 'same' or stock:sub(1, 200) .. ' | ' .. ours:sub(1, 200)";
    EXPECT_EQ(lua.run(chunk), "same") << argument;
  }
}

}  // namespace
