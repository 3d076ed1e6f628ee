// The restricted environment of TCP chunks: copies of the computing libraries, a few safe globals.
#include "console/LuaSandbox.h"

#include <lua5.2/lua.hpp>

#include <initializer_list>

namespace tn::lua {

namespace {

const char kEnvironmentKey = 0;  // its address keys the environment in the registry

constexpr std::initializer_list<const char*> kSafeGlobals = {
    "assert", "error", "ipairs", "next", "pairs", "pcall", "print", "rawequal", "rawget", "rawlen", "rawset",
    "select", "tonumber", "tostring", "type", "xpcall", "getmetatable", "setmetatable", "_VERSION",
    "GetShapePosition", "SetShapePosition", "GetSelectedShape"};

// Whole libraries that only compute; copied, so what a client changes in them stays in this environment.
constexpr std::initializer_list<const char*> kSafeLibraries = {"string", "table", "math", "bit32", "coroutine"};

// From os only the clock and calendar.
constexpr std::initializer_list<const char*> kSafeOsFunctions = {"clock", "date", "time", "difftime"};

// Copies the fields of the table at the top of the stack into a new table, which replaces it.
void ReplaceWithShallowCopy(lua_State* state) {
  lua_newtable(state);
  lua_pushnil(state);
  while (lua_next(state, -3) != 0) {
    lua_pushvalue(state, -2);
    lua_insert(state, -2);
    lua_rawset(state, -4);
  }
  lua_remove(state, -2);
}

}  // namespace

void BuildRestrictedEnvironment(lua_State* state) {
  lua_newtable(state);
  for (const char* name : kSafeGlobals) {
    lua_getglobal(state, name);
    lua_setfield(state, -2, name);
  }
  for (const char* name : kSafeLibraries) {
    lua_getglobal(state, name);
    if (lua_istable(state, -1)) ReplaceWithShallowCopy(state);
    lua_setfield(state, -2, name);
  }
  lua_newtable(state);
  lua_getglobal(state, "os");
  for (const char* name : kSafeOsFunctions) {
    lua_getfield(state, -1, name);
    lua_setfield(state, -3, name);
  }
  lua_pop(state, 1);
  lua_setfield(state, -2, "os");
  lua_pushvalue(state, -1);
  lua_setfield(state, -2, "_G");
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kEnvironmentKey);
}

void PushRestrictedEnvironment(lua_State* state) { lua_rawgetp(state, LUA_REGISTRYINDEX, &kEnvironmentKey); }

}  // namespace tn::lua
