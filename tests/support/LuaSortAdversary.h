// An order of 1..n that makes Lua 5.2's own quicksort quadratic, for the tests of the counting sort.
#pragma once

#include <lua5.2/lua.hpp>

#include <string>

namespace tn::test {

// "v1,v2,...": McIlroy's adversary run against a fresh state's stock table.sort, an order function that
// fixes the values only as the sort compares them, always so that the pivot lands near an end.
inline std::string QuadraticOrderForLuasSort(int n) {
  lua_State* state = luaL_newstate();
  luaL_openlibs(state);
  const std::string chunk = "local n = " + std::to_string(n) + R"(
local gas, val, ids, solid, candidate = n + 1, {}, {}, 0, nil
for i = 1, n do val[i] = gas ids[i] = i end
table.sort(ids, function(x, y)
  if val[x] == gas and val[y] == gas then
    solid = solid + 1
    if x == candidate then val[x] = solid else val[y] = solid end
  end
  if val[x] == gas then candidate = x elseif val[y] == gas then candidate = y end
  return val[x] < val[y]
end)
for i = 1, n do if val[i] == gas then solid = solid + 1 val[i] = solid end end
return table.concat(val, ',')
)";
  std::string order;
  if (luaL_dostring(state, chunk.c_str()) == LUA_OK) order = lua_tostring(state, -1);
  lua_close(state);
  return order;
}

}  // namespace tn::test
