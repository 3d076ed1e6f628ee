// xpcall with Lua 5.2's arguments and results whose message handler runs once the error has unwound,
// with the hooks on, so the chunk's budget and the termination stop reach it.
#include "console/LuaMessageHandler.h"

#include <lua5.2/lua.hpp>

#include "console/LuaLimits.h"

namespace tn::lua {

namespace {

// Lua hands an error of the handler to the handler again, as deep as its C calls may nest (200);
// past that the result is "error in error handling".
constexpr int kMessageHandlerRuns = 200;

// Stack: the handler at 1, the error value on top; the value is replaced by what the handler makes of it.
void RunMessageHandler(lua_State* state) {
  if (!lua_isfunction(state, 1)) {
    lua_pop(state, 1);
    lua_pushliteral(state, "error in error handling");
    return;
  }
  luaL_checkstack(state, 2, "too many nested calls");
  for (int run = 0; run < kMessageHandlerRuns; ++run) {
    lua_pushvalue(state, 1);
    lua_insert(state, -2);
    const int status = lua_pcall(state, 1, 1, 0);
    // Its result, or the message of a memory error, which Lua gives without asking the handler.
    if (status != LUA_ERRRUN) return;
    if (ChunkMustStop(state)) lua_error(state);
  }
  lua_pop(state, 1);
  lua_pushliteral(state, "error in error handling");
}

// Stack: the handler at 1, then the function's results or its error value. True and the results, or
// false and the handler's result; a runtime error goes on unhandled when the chunk must stop.
int FinishXpcall(lua_State* state, int status) {
  const bool ran = status == LUA_OK || status == LUA_YIELD;  // LUA_YIELD: finished after a yield
  if (status == LUA_ERRRUN) {
    if (ChunkMustStop(state)) return lua_error(state);
    RunMessageHandler(state);
  }
  if (!lua_checkstack(state, 1)) {
    lua_settop(state, 0);
    lua_pushboolean(state, 0);
    lua_pushliteral(state, "stack overflow");
    return 2;
  }
  lua_pushboolean(state, ran);
  lua_replace(state, 1);
  return lua_gettop(state);
}

// Where a call that yielded inside a coroutine ends: its status tells success or the error.
int ContinueXpcall(lua_State* state) { return FinishXpcall(state, lua_getctx(state, nullptr)); }

int BudgetedXpcall(lua_State* state) {
  const int count = lua_gettop(state);
  luaL_argcheck(state, count >= 2, 2, "value expected");
  // The handler to 1, the function to 2: the call replaces the function and its arguments.
  lua_pushvalue(state, 1);
  lua_copy(state, 2, 1);
  lua_replace(state, 2);
  return FinishXpcall(state, lua_pcallk(state, count - 2, LUA_MULTRET, 0, 0, ContinueXpcall));
}

}  // namespace

void InstallBudgetedXpcall(lua_State* state) {
  lua_pushcfunction(state, BudgetedXpcall);
  lua_setglobal(state, "xpcall");
}

}  // namespace tn::lua
