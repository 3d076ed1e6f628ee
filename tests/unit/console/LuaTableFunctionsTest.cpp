// table.insert, table.remove and table.concat of console Lua: the results, errors and table contents
// of Lua 5.2's own, on random calls and on the edges, also for results sized before they are built.
#include <gtest/gtest.h>

#include <string>

#include "LuaStockComparison.h"
#include "console/LuaTableFunctions.h"

namespace {

// A state without limits whose table functions are ours and whose stock_insert, stock_remove and
// stock_concat are Lua's own.
class TableFunctionsComparison : public tn::test::StockComparisonState {
 public:
  TableFunctionsComparison()
      : StockComparisonState("stock_insert, stock_remove, stock_concat = table.insert, table.remove, table.concat",
                             tn::lua::InstallCountingTableFunctions) {}
};

// Helpers of the comparisons: a table built from a description (its elements, holes, a t[0] and a
// __len), the call's results as text and the table's contents after it.
const char* const kTableCallHelpers = R"(
function build(d)
  local t = {[0] = 'zero'}
  for i = 1, d.n do if not d.holes[i] then t[i] = d.values[i] end end
  if d.len then setmetatable(t, {__len = function() return d.len end}) end
  return t
end
function contents(t)
  local keys = {}
  for k, v in pairs(t) do keys[#keys + 1] = tostring(k) .. '=' .. (type(v) == 'table' and 'table' or tostring(v)) end
  table.sort(keys)
  return table.concat(keys, ',')
end
function describeCall(f, makeArguments)
  local a = makeArguments()
  local r = table.pack(pcall(f, table.unpack(a, 1, a.n)))
  local shown = {}
  for i = 1, r.n do shown[i] = tostring(r[i]) end
  -- Lua names the function by where it finds it: stock_insert or table.insert.
  return (table.concat(shown, ' '):gsub("'[%w_.]+'", "'f'")) .. ' / ' ..
         (type(a[1]) == 'table' and contents(a[1]) or '')
end
function outcome(f, d, args)
  return describeCall(f, function() return table.pack(build(d), table.unpack(args, 1, args.n)) end)
end
)";

// Random tables (with holes, numbers of every kind, strings, a __len that lies) and random calls of
// each function, the same for both; returns "same" or the first difference.
const char* const kTableCallsAgainstStock = R"(
math.randomseed(7)
local kinds = {function(i) return i * 10 end, function(i) return 'w' .. i end, function(i) return i + 0.25 end,
               function() return -0.0 end, function() return 1e100 end, function() return 1 / 0 end,
               function() return '' end, function() return true end}
for round = 1, 3000 do
  local d = {n = math.random(0, 12), holes = {}, values = {}}
  for i = 1, d.n do
    d.holes[i] = math.random() < 0.1
    d.values[i] = kinds[math.random() < 0.95 and math.random(1, 7) or 8](i)
  end
  if math.random() < 0.2 then d.len = math.random(-2, 15) end
  local position = ({math.random(-2, 15), 'x', 2.5, nil})[math.random(1, 4)]
  local args, name
  local form = math.random(1, 9)
  if form == 1 then name, args = 'insert', table.pack('v')
  elseif form == 2 then name, args = 'insert', table.pack(position, 'v')
  elseif form == 3 then name, args = 'insert', table.pack('v', 'w', 'x')
  elseif form == 4 then name, args = 'remove', table.pack()
  elseif form == 5 then name, args = 'remove', table.pack(position)
  elseif form == 6 then name, args = 'concat', table.pack()
  elseif form == 7 then name, args = 'concat', table.pack(({', ', '', 7, {}})[math.random(1, 4)])
  else name, args = 'concat', table.pack('-', math.random(-1, 14), math.random(-1, 14)) end
  local stock = outcome(_G['stock_' .. name], d, args)
  local ours = outcome(table[name], d, args)
  if stock ~= ours then return 'round ' .. round .. ' ' .. name .. ': ' .. stock .. ' | ' .. ours end
end
return 'same'
)";

TEST(CountingTableFunctions, MakeLuasMovesWithLuasResults) {
  TableFunctionsComparison lua;
  ASSERT_EQ(lua.run(kTableCallHelpers), "(no text)");
  EXPECT_EQ(lua.run(kTableCallsAgainstStock), "same");
}

TEST(CountingTableFunctions, GiveLuasResultsAndErrorsAtTheEdges) {
  TableFunctionsComparison lua;
  ASSERT_EQ(lua.run(kTableCallHelpers), "(no text)");
  struct Call {
    const char* function;
    const char* arguments;  // Lua source: the table, then the other arguments
  };
  const Call calls[] = {
      {"insert", "nil, 'v'"},
      {"insert", "{}"},
      {"insert", "{1, 2, 3}, 4, 'v'"},
      {"insert", "{1, 2, 3}, 5, 'v'"},
      {"insert", "{1, 2, 3}, 0, 'v'"},
      {"insert", "{1, 2, 3}, nil, 'v'"},
      {"insert", "setmetatable({}, {__len = function() return 'x' end}), 'v'"},
      {"insert", "setmetatable({}, {__len = function() return 2^31 end}), 'v'"},
      {"insert", "setmetatable({1, 2}, {__len = function() return 1 end}), 1, 'v'"},
      {"remove", "nil"},
      {"remove", "{}"},
      {"remove", "{}, 1"},
      {"remove", "{[0] = 'z'}"},
      {"remove", "{1, 2, 3}, 0"},
      {"remove", "{1, 2, 3}, 4"},
      {"remove", "{1, 2, 3}, 5"},
      {"remove", "{1, 2, 3}, -1"},
      {"remove", "setmetatable({1, 2, 3}, {__len = function() return 5 end}), 1"},
      {"concat", "nil"},
      {"concat", "{}, {}"},
      {"concat", "{1, 2, 3}, '', 3, 1"},
      {"concat", "{1, 2, 3}, '', 1, 5"},
      {"concat", "{1, {}, 3}, ','"},
      {"concat", "{'a\\0b', 12, 'c'}, '\\0'"},
      {"concat", "{0 / 0, -0.0, 1e15, 123456789012345, 2^53, -7, 1 / 3}, ' '"},
      {"concat", "setmetatable({'a', 'b', 'c'}, {__len = function() return 2 end})"},
  };
  for (const Call& call : calls) {
    // Each call gets tables of its own.
    const std::string chunk = "local function arguments() return table.pack(" + std::string(call.arguments) + ") end "
                              "local stock = describeCall(stock_" + call.function + ", arguments) "
                              "local ours = describeCall(table." + call.function + ", arguments) "
                              "return stock == ours and 'same: ' .. stock or stock .. ' | ' .. ours";
    const std::string result = lua.run(chunk);
    EXPECT_TRUE(result.starts_with("same: ")) << call.function << "(" << call.arguments << "): " << result;
  }
}

TEST(CountingTableFunctions, ConcatSizesLongResultsAsLuaWritesThem) {
  TableFunctionsComparison lua;
  // Results past the size built as it comes: strings, whole numbers, fractions and text of numbers in
  // Lua's own format, and a bad value found before anything is copied.
  const char* const tables[] = {
      "local t = {} for i = 1, 300000 do t[i] = i % 7 == 0 and 'seven' or i % 3 == 0 and i / 3 or -i end",
      "local t = {('x'):rep(2^20), 1, ('y'):rep(2^20), 0.1, 1e300}",
      "local t = {} for i = 1, 3 do t[i] = ('z'):rep(2^20) end t[5] = 'after a hole'",
      "local t = {} for i = 1, 300000 do t[i] = i end t[200000] = {}",
  };
  for (const std::string table : tables) {
    const std::string chunk =
        table + " local function run(f) local ok, s = pcall(f, t, ', ') return tostring(ok) .. ' ' .. "
                "(ok and #s .. ' ' .. s:sub(1, 40) .. s:sub(-40) or tostring(s):gsub(\"'[%w_.]+'\", \"'f'\")) end "
                "local stock, ours = run(stock_concat), run(table.concat) "
                "return stock == ours and 'same: ' .. stock or stock .. ' | ' .. ours";
    const std::string result = lua.run(chunk);
    EXPECT_TRUE(result.starts_with("same: ")) << table << ": " << result.substr(0, 300);
  }
}

}  // namespace
