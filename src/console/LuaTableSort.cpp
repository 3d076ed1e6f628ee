// Lua 5.2's table.sort, comparison for comparison, with each comparison counted on the step meter.
// Lua errors cross these frames (a comparison may raise one): they hold nothing to destroy.
#include "console/LuaTableSort.h"

#include <lua5.2/lua.hpp>

#include "console/LuaLimits.h"

namespace tn::lua {

namespace {

// The meter and whether an order function (at 2) compares.
struct SortWork {
  StepMeter& meter;
  bool ordered;
};

// Counts one comparison of the values at a and b (negative indices) and the raw length of a: when both
// are strings no more bytes than that are compared, and for other values the count only runs ahead,
// which makes the clock be read sooner. Stops the chunk once the meter says so. A comparison through
// a Lua function or a metamethod is counted once here and then runs under the budget hook.
void CountComparison(lua_State* state, SortWork& work, int a) {
  const long steps = work.ordered ? 1 : 1 + static_cast<long>(lua_rawlen(state, a));
  if (!work.meter.spend(steps)) RaiseBudgetStop(state, work.meter.stopReason(), "sort too costly");
}

// a < b for the values at a and b (negative indices): by the order function at 2, or by Lua's `<`.
bool SortLess(lua_State* state, SortWork& work, int a, int b) {
  CountComparison(state, work, a);
  if (!work.ordered) return lua_compare(state, a, b, LUA_OPLT) != 0;
  lua_pushvalue(state, 2);
  lua_pushvalue(state, a - 1);
  lua_pushvalue(state, b - 2);
  lua_call(state, 2, 1);
  const bool less = lua_toboolean(state, -1) != 0;
  lua_pop(state, 1);
  return less;
}

// t[i] = the top value, t[j] = the one below it.
void SetTwo(lua_State* state, int i, int j) {
  lua_rawseti(state, 1, i);
  lua_rawseti(state, 1, j);
}

// Quicksort of t[l..u] with the median of three as pivot; recurses into the smaller part.
void SortRange(lua_State* state, SortWork& work, int l, int u) {
  while (l < u) {
    lua_rawgeti(state, 1, l);
    lua_rawgeti(state, 1, u);
    if (SortLess(state, work, -1, -2)) {
      SetTwo(state, l, u);
    } else {
      lua_pop(state, 2);
    }
    if (u - l == 1) break;
    int i = (l + u) / 2;
    lua_rawgeti(state, 1, i);
    lua_rawgeti(state, 1, l);
    if (SortLess(state, work, -2, -1)) {
      SetTwo(state, i, l);
    } else {
      lua_pop(state, 1);
      lua_rawgeti(state, 1, u);
      if (SortLess(state, work, -1, -2)) {
        SetTwo(state, i, u);
      } else {
        lua_pop(state, 2);
      }
    }
    if (u - l == 2) break;
    // The pivot goes to u - 1 and stays on the stack: t[l] <= P == t[u-1] <= t[u].
    lua_rawgeti(state, 1, i);
    lua_pushvalue(state, -1);
    lua_rawgeti(state, 1, u - 1);
    SetTwo(state, i, u - 1);
    i = l;
    int j = u - 1;
    for (;;) {
      // t[l..i] <= P <= t[j..u]
      for (;;) {
        lua_rawgeti(state, 1, ++i);
        if (!SortLess(state, work, -1, -2)) break;
        if (i >= u) luaL_error(state, "invalid order function for sorting");
        lua_pop(state, 1);
      }
      for (;;) {
        lua_rawgeti(state, 1, --j);
        if (!SortLess(state, work, -3, -1)) break;
        if (j <= l) luaL_error(state, "invalid order function for sorting");
        lua_pop(state, 1);
      }
      if (j < i) {
        lua_pop(state, 3);
        break;
      }
      SetTwo(state, i, j);
    }
    lua_rawgeti(state, 1, u - 1);
    lua_rawgeti(state, 1, i);
    SetTwo(state, u - 1, i);
    // t[l..i-1] <= t[i] == P <= t[i+1..u]: the smaller part recursively, the larger one here.
    if (i - l < u - i) {
      j = l;
      i = i - 1;
      l = i + 2;
    } else {
      j = i + 1;
      i = u;
      u = j - 2;
    }
    SortRange(state, work, j, i);
  }
}

int CountingSort(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  const int count = luaL_len(state, 1);
  luaL_checkstack(state, 40, "");  // as Lua's own: room for a recursion as deep as 2^40 elements need
  if (!lua_isnoneornil(state, 2)) luaL_checktype(state, 2, LUA_TFUNCTION);
  lua_settop(state, 2);
  StepMeter meter = ChunkStepMeter(state);
  SortWork work{meter, !lua_isnil(state, 2)};
  SortRange(state, work, 1, count);
  return 0;
}

}  // namespace

void InstallCountingTableSort(lua_State* state) {
  const luaL_Reg functions[] = {{"sort", CountingSort}, {nullptr, nullptr}};
  ReplaceLibraryFunctions(state, "table", functions);
}

}  // namespace tn::lua
