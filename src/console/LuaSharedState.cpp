// The shared TCP state's guards: a setmetatable that refuses what would lock the state, a hidden
// string metatable, and a collector that no weak table of a chunk's ever meets.
#include "console/LuaSharedState.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <initializer_list>

#include "console/LuaLimits.h"
#include "console/LuaSandbox.h"

namespace tn::lua {

namespace {

const char kMetatablesKey = 0;  // its address keys the registry of metatables chunks set

// Garbage a collection lets pile up at least before the next one, so a small state is not collected
// at every few allocations.
constexpr std::size_t kMinimumGarbage = 4u << 20;

constexpr std::initializer_list<const char*> kRefusedMetaFields = {"__mode", "__metatable"};

bool HasRawField(lua_State* state, int index, const char* name) {
  lua_pushstring(state, name);
  lua_rawget(state, index < 0 ? index - 1 : index);
  const bool present = !lua_isnil(state, -1);
  lua_pop(state, 1);
  return present;
}

// Every table set as a metatable, weak-keyed so a metatable nobody uses goes with the next collection.
// Its values are booleans, so it never marks anything and costs one pass a collection.
void RegisterMetatable(lua_State* state, int index) {
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kMetatablesKey);
  lua_pushvalue(state, index);
  lua_pushboolean(state, 1);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

// setmetatable of the shared state, around the one that refuses finalizers (its upvalue). The metatable
// is registered before it is set, so no set metatable escapes the strip before a collection.
int SharedSetMetatable(lua_State* state) {
  PushRestrictedEnvironment(state);
  const bool environment = lua_rawequal(state, 1, -1);
  lua_pop(state, 1);
  if (environment) return luaL_error(state, "the global table's metatable cannot be set in TCP Lua");
  if (lua_istable(state, 2)) {
    if (HasRawField(state, 2, "__mode")) return luaL_error(state, "weak tables (__mode) are not available in TCP Lua");
    if (HasRawField(state, 2, "__metatable")) {
      return luaL_error(state, "protected metatables (__metatable) are not available in TCP Lua");
    }
    if (lua_istable(state, 1)) RegisterMetatable(state, 2);
  }
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, 1);
  return 1;
}

// Raw sets of nil on fields that are there only, with names Lua keeps interned (a metamethod name, and
// a key of the string metatable): nothing is allocated, so this runs at the ceiling and between chunks,
// outside any protected call. False when the stack has no room: then no collection may run.
bool StripRegisteredMetatables(lua_State* state) {
  if (!lua_checkstack(state, 4)) return false;
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kMetatablesKey);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    lua_pop(state, 1);
    for (const char* name : kRefusedMetaFields) {
      if (!HasRawField(state, -1, name)) continue;
      lua_pushstring(state, name);
      lua_pushnil(state);
      lua_rawset(state, -3);
    }
  }
  lua_pop(state, 1);
  return true;
}

}  // namespace

void GuardSharedState(lua_State* state, Limits& limits) {
  limits.liveLimit = limits.memoryLimit;
  limits.memoryLimit = 2 * limits.liveLimit;
  lua_newtable(state);
  lua_newtable(state);
  lua_pushliteral(state, "k");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kMetatablesKey);

  lua_getglobal(state, "setmetatable");
  lua_pushcclosure(state, SharedSetMetatable, 1);
  lua_setglobal(state, "setmetatable");

  // String methods keep working; getmetatable("") gives false instead of the table every client shares.
  lua_pushliteral(state, "");
  if (lua_getmetatable(state, -1)) {
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 1);
  }
  lua_pop(state, 1);

  // Lua collects on its own only while it runs, and then also when an allocation fails; stopped,
  // it collects where CollectSharedState is called alone.
  lua_gc(state, LUA_GCSTOP, 0);
  CollectSharedState(state, limits);
}

void CollectSharedState(lua_State* state, Limits& limits) {
  if (!StripRegisteredMetatables(state)) return;
  // No finalizer of a chunk's can run (setmetatable refuses __gc), so the collection raises no error.
  lua_gc(state, LUA_GCCOLLECT, 0);
  const std::size_t live = limits.bytesInUse;
  limits.liveAtLastCollection = live;
  // Twice what is live, but no further than the live limit: at a hook event the garbage then leaves
  // the allocator's second half (the room Lua has at its ceiling) for the next stretch, which also
  // holds what a chunk freed since. Some garbage is always let pile up, so no state collects at
  // every few allocations.
  limits.collectAt = std::max(live + kMinimumGarbage, std::min(2 * live, limits.liveLimit));
}

void CollectSharedStateIfPastThreshold(lua_State* state, Limits& limits) {
  if (limits.bytesInUse > limits.collectAt) CollectSharedState(state, limits);
}

void CollectSharedStateIfDue(lua_State* state, Limits& limits) {
  // Over the limit, the next chunk starts from what is really live (see StartLineBudget).
  if (limits.bytesInUse <= limits.collectAt && limits.bytesInUse <= limits.liveLimit) return;
  CollectSharedState(state, limits);
  if (limits.budgeted && limits.bytesInUse > limits.liveAllowed) limits.memorySpent = true;
}

}  // namespace tn::lua
