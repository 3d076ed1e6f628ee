// Lua 5.2's table.insert, table.remove and table.concat, element for element, counted on the step meter.
// Lua errors cross these frames: they hold nothing to destroy.
#include "console/LuaTableFunctions.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "console/LuaLimits.h"

namespace tn::lua {

namespace {

// A concat builds its result as it comes, as Lua's own does, up to this size; a longer result is
// sized first and then made in one buffer: a buffer that doubles as it fills leaves its earlier sizes
// behind as garbage, and the TCP state collects only at points of ours.
constexpr std::size_t kConcatBuiltAsItComes = 64u << 10;

// Counts `steps` of a table function's loop; stops the chunk once the meter says so.
void CountTableSteps(lua_State* state, StepMeter& meter, long steps, const char* message) {
  if (!meter.spend(steps)) RaiseBudgetStop(state, meter.stopReason(), message);
}

// Elements moved between two looks at the meter.
constexpr int kMovesPerCount = 1024;

// t[i] = t[i + step] for i from `first` to `last` (a step of +1 or -1 towards it), raw and in that
// order, as Lua's own shifts do; each move counted.
void ShiftElements(lua_State* state, int first, int last, int step, const char* message) {
  StepMeter meter = ChunkStepMeter(state);
  long left = static_cast<long>(last - first) * step + 1;
  for (int i = first; left > 0;) {
    const int block = static_cast<int>(std::min<long>(left, kMovesPerCount));
    CountTableSteps(state, meter, block, message);
    for (int n = 0; n < block; ++n, i += step) {
      lua_rawgeti(state, 1, i + step);
      lua_rawseti(state, 1, i);
    }
    left -= block;
  }
}

int CountingInsert(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  // The first empty element; for a length of INT_MAX it wraps around, as in Lua's own.
  const int end = static_cast<int>(static_cast<unsigned>(luaL_len(state, 1)) + 1u);
  int position = end;
  switch (lua_gettop(state)) {
    case 2: break;
    case 3: {
      position = luaL_checkint(state, 2);
      luaL_argcheck(state, 1 <= position && position <= end, 2, "position out of bounds");
      if (position < end) ShiftElements(state, end, position + 1, -1, "insert too costly");
      break;
    }
    default: return luaL_error(state, "wrong number of arguments to 'insert'");
  }
  lua_rawseti(state, 1, position);
  return 0;
}

int CountingRemove(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  const int size = luaL_len(state, 1);
  int position = luaL_optint(state, 2, size);
  // Lua's own names the first argument here.
  if (position != size) {
    luaL_argcheck(state, 1 <= position && position <= static_cast<long long>(size) + 1, 1, "position out of bounds");
  }
  lua_rawgeti(state, 1, position);
  if (position < size) {
    ShiftElements(state, position, size - 1, 1, "remove too costly");
    position = size;
  }
  lua_pushnil(state);
  lua_rawseti(state, 1, position);
  return 1;
}

// Lua's error for t[i], at the top of the stack, which is neither a string nor a number.
void RaiseInvalidConcatValue(lua_State* state, int i) {
  luaL_error(state, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(state, -1), i);
}

// Pushes t[i] as a string and returns its length, or raises Lua's error for a value that is neither a
// string nor a number.
std::size_t PushConcatField(lua_State* state, int i) {
  lua_rawgeti(state, 1, i);
  if (lua_type(state, -1) == LUA_TSTRING) return lua_rawlen(state, -1);
  if (!lua_isstring(state, -1)) RaiseInvalidConcatValue(state, i);
  std::size_t size = 0;
  lua_tolstring(state, -1, &size);
  return size;
}

// Makes the buffer (at the top of the stack) hold what t[from..last] and their separators add.
void ReserveConcatRest(lua_State* state, luaL_Buffer* buffer, StepMeter& meter, int from, int last,
                       std::size_t separatorSize) {
  std::size_t rest = 0;
  for (int i = from;; ++i) {
    CountTableSteps(state, meter, 1, "concat too costly");
    lua_rawgeti(state, 1, i);
    if (lua_type(state, -1) == LUA_TNUMBER) {
      rest += static_cast<std::size_t>(std::snprintf(nullptr, 0, LUA_NUMBER_FMT, lua_tonumber(state, -1)));
    } else if (lua_type(state, -1) == LUA_TSTRING) {
      rest += lua_rawlen(state, -1);
    } else {
      RaiseInvalidConcatValue(state, i);
    }
    lua_pop(state, 1);
    if (i == last) break;
    rest += separatorSize;
  }
  MakeRoomFor(state, 2 * (buffer->n + rest));
  luaL_prepbuffsize(buffer, rest);
}

int CountingConcat(lua_State* state) {
  std::size_t separatorSize = 0;
  const char* separator = luaL_optlstring(state, 2, "", &separatorSize);
  luaL_checktype(state, 1, LUA_TTABLE);
  const int first = luaL_optint(state, 3, 1);
  const int last = luaL_opt(state, luaL_checkint, 4, luaL_len(state, 1));
  luaL_Buffer buffer;
  luaL_buffinit(state, &buffer);
  if (first <= last) {
    StepMeter meter = ChunkStepMeter(state);
    bool sized = false;
    for (int i = first;; ++i) {
      std::size_t size = PushConcatField(state, i);
      CountTableSteps(state, meter, static_cast<long>(size + separatorSize) + 1, "concat too costly");
      if (!sized && buffer.n + size > kConcatBuiltAsItComes) {
        lua_pop(state, 1);
        ReserveConcatRest(state, &buffer, meter, i, last, separatorSize);
        sized = true;
        PushConcatField(state, i);
      }
      luaL_addvalue(&buffer);
      if (i == last) break;
      luaL_addlstring(&buffer, separator, separatorSize);
    }
  }
  luaL_pushresult(&buffer);
  CollectAfterBuilding(state);
  return 1;
}

}  // namespace

void InstallCountingTableFunctions(lua_State* state) {
  const luaL_Reg functions[] = {
      {"insert", CountingInsert}, {"remove", CountingRemove}, {"concat", CountingConcat}, {nullptr, nullptr}};
  ReplaceLibraryFunctions(state, "table", functions);
}

}  // namespace tn::lua
