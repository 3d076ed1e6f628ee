// Lua hook: standard libraries, host functions as globals, chunks guarded by a line budget, and a
// state with a restricted environment that the TCP sessions share.
#include "console/LuaHook.h"

#include <lua5.2/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <sstream>

#include "console/ConsoleBuffer.h"
#include "console/LuaMessageHandler.h"
#include "console/LuaPatternFunctions.h"
#include "console/LuaSandbox.h"
#include "console/LuaSharedState.h"
#include "console/LuaStringRep.h"
#include "console/LuaTableFunctions.h"
#include "console/LuaTableSort.h"
#include "platform/TerminationSignals.h"

LuaHook* g_luaHook = nullptr;

// What print needs of the state that runs the chunk: its limits and where the running chunk came from.
struct LuaPrintTarget {
  tn::lua::Limits* limits;
  bool fromNetwork = false;
};

// One console Lua state with its own limits and memory account.
struct ConsoleLuaState {
  tn::lua::Limits limits;
  LuaPrintTarget printTarget{&limits};
  bool exitRequested = false;
  lua_State* state = nullptr;

  ConsoleLuaState() = default;
  ConsoleLuaState(const ConsoleLuaState&) = delete;
  ConsoleLuaState& operator=(const ConsoleLuaState&) = delete;
  ~ConsoleLuaState() {
    if (state) lua_close(state);
  }
};

namespace {

// Numbers (and strings that read as numbers) print like a default output stream: 6 significant digits.
std::string FormatLuaNumber(lua_Number value) {
  std::ostringstream text;
  text << static_cast<double>(value);
  return text.str();
}

int LuaPrint(lua_State* state) {
  auto& target = *static_cast<LuaPrintTarget*>(lua_touserdata(state, lua_upvalueindex(1)));
  if (target.limits->budgeted && target.limits->printsLeft <= 0) {
    ++target.limits->printsDropped;
    return 0;
  }
  --target.limits->printsLeft;
  std::string text;
  const int count = lua_gettop(state);
  for (int i = 1; i <= count; ++i) {
    if (lua_isnil(state, i)) {
      text += "nil";
    } else if (lua_isboolean(state, i)) {
      text += lua_toboolean(state, i) ? "true" : "false";
    } else if (lua_isnumber(state, i)) {
      text += FormatLuaNumber(lua_tonumber(state, i));
    } else if (lua_isstring(state, i)) {
      size_t length = 0;
      const char* bytes = lua_tolstring(state, i, &length);
      text.append(bytes, length);
    } else if (lua_istable(state, i)) {
      text += "table: ";
    }
  }
  // Lua output always goes to the screen, whichever console ran the chunk. A TCP chunk's lines are
  // no reply of the screen's, so they only join the scrollback and are not kept as output.
  if (!g_console) return 0;
  if (target.fromNetwork) {
    g_console->printOnScreenOnly(text);
  } else {
    g_console->print("%s", text.c_str());
  }
  return 0;
}

// setmetatable without finalizers: a __gc function runs with every hook off, so neither the line
// budget nor a termination signal could stop it. No console script needs one.
int LuaSetMetatableWithoutFinalizer(lua_State* state) {
  if (lua_istable(state, 2)) {
    lua_pushliteral(state, "__gc");
    lua_rawget(state, 2);
    const bool finalizer = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (finalizer) return luaL_error(state, "finalizers (__gc) are not available in console Lua");
  }
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, 1);
  return 1;
}

int LuaRefuseDebugLibrary(lua_State* state) {
  return luaL_error(state, "the debug library is not available in console Lua");
}

// The debug library would lift the line budget (debug.sethook): out of reach as a global, through
// require and through loading native code; metatables of files hidden, so no finalizer can be set.
void RemoveDebugLibrary(lua_State* state) {
  lua_pushnil(state);
  lua_setglobal(state, "debug");
  lua_getglobal(state, "package");
  lua_getfield(state, -1, "loaded");
  lua_pushnil(state);
  lua_setfield(state, -2, "debug");
  lua_pop(state, 1);
  lua_getfield(state, -1, "preload");
  lua_pushcfunction(state, LuaRefuseDebugLibrary);
  lua_setfield(state, -2, "debug");
  lua_pop(state, 1);
  // Only the preload and Lua-file searchers stay: native modules could open the library again.
  lua_getfield(state, -1, "searchers");
  lua_pushnil(state);
  lua_rawseti(state, -2, 3);
  lua_pushnil(state);
  lua_rawseti(state, -2, 4);
  lua_pop(state, 1);
  lua_pushnil(state);
  lua_setfield(state, -2, "loadlib");
  lua_pop(state, 1);
  luaL_getmetatable(state, LUA_FILEHANDLE);
  if (lua_istable(state, -1)) {
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
  }
  lua_pop(state, 1);
  lua_getglobal(state, "setmetatable");
  lua_pushcclosure(state, LuaSetMetatableWithoutFinalizer, 1);
  lua_setglobal(state, "setmetatable");
}

// The state whose chunk runs now, for the termination signal; null between chunks.
std::atomic<lua_State*> g_chunkState{nullptr};

void StopRunningChunk() {
  if (lua_State* state = g_chunkState.load()) tn::lua::ArmTerminationStop(state);
}

// The shape functions are placeholders: they read their arguments and change nothing.
int LuaGetShapePosition(lua_State* state) {
  (void)lua_tonumber(state, 1);
  lua_pushnil(state);
  lua_pushnil(state);
  return 2;
}

int LuaSetShapePosition(lua_State* state) {
  for (int i = 1; i <= 3; ++i) (void)lua_tonumber(state, i);
  return 0;
}

int LuaGetSelectedShape(lua_State* state) {
  lua_pushnil(state);
  return 1;
}

// os.exit ends the program the way the shutdown command does: the chunk stops here, the caller
// sees the request and lets the engine save and close.
int LuaExit(lua_State* state) {
  *static_cast<bool*>(lua_touserdata(state, lua_upvalueindex(1))) = true;
  return luaL_error(state, "exit");
}

// Loads a text chunk (never a precompiled one) and runs it in protected mode, in the restricted
// environment when one is given; the error value is dropped.
bool RunProtected(lua_State* state, const std::string& chunk, const char* name, bool restricted) {
  if (luaL_loadbufferx(state, chunk.data(), chunk.size(), name, "t") != LUA_OK) {
    lua_pop(state, 1);
    return false;
  }
  if (restricted) {
    tn::lua::PushRestrictedEnvironment(state);
    lua_setupvalue(state, -2, 1);  // a main chunk's only upvalue is _ENV
  }
  if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
    lua_pop(state, 1);
    return false;
  }
  return true;
}

// A state with the libraries, the host functions and the limits; null when no memory is left for one.
// A restricted state also holds the environment its chunks run in.
std::unique_ptr<ConsoleLuaState> OpenConsoleState(bool restricted, std::size_t memoryLimit,
                                                  std::chrono::milliseconds timeBudget) {
  auto console = std::make_unique<ConsoleLuaState>();
  console->limits.memoryLimit = memoryLimit;
  console->limits.timeBudget = timeBudget;
  lua_State* state = tn::lua::NewLimitedState(console->limits);
  if (!state) return nullptr;
  console->state = state;
  luaL_openlibs(state);
  lua_pushlightuserdata(state, &console->printTarget);
  lua_pushcclosure(state, LuaPrint, 1);
  lua_setglobal(state, "print");
  lua_register(state, "GetShapePosition", LuaGetShapePosition);
  lua_register(state, "SetShapePosition", LuaSetShapePosition);
  lua_register(state, "GetSelectedShape", LuaGetSelectedShape);
  RemoveDebugLibrary(state);
  lua_getglobal(state, "os");
  lua_pushlightuserdata(state, &console->exitRequested);
  lua_pushcclosure(state, LuaExit, 1);
  lua_setfield(state, -2, "exit");
  lua_pop(state, 1);
  tn::lua::InstallCountingPatternFunctions(state);
  tn::lua::InstallCountingTableSort(state);
  tn::lua::InstallCountingTableFunctions(state);
  tn::lua::InstallCountingStringRep(state);
  tn::lua::InstallBudgetedXpcall(state);
  // The restricted environment copies the globals: everything it holds is in place before.
  if (restricted) {
    tn::lua::GuardSharedState(state, console->limits);
    tn::lua::BuildRestrictedEnvironment(state);
  }
  tn::lua::InstallBudgetHook(state);
  return console;
}

}  // namespace

LuaHook::LuaHook(bool networkHasFullLua, std::chrono::milliseconds timeBudget)
    : networkHasFullLua_(networkHasFullLua),
      screen_(OpenConsoleState(false, tn::lua::kMemoryLimit, timeBudget)),
      network_(networkHasFullLua ? nullptr : OpenConsoleState(true, tn::lua::kNetworkMemoryLimit, timeBudget)) {
  tn::SetTerminationCallback(StopRunningChunk);
}

LuaHook::~LuaHook() { g_chunkState = nullptr; }

bool LuaHook::NetworkLuaIsFullFromEnvironment() {
  const char* setting = std::getenv("TN_TCP_LUA");
  return setting && std::strcmp(setting, "full") == 0;
}

bool LuaHook::runChunk(const std::string& chunk, LuaSource source) {
  const bool fromNetwork = source == LuaSource::Network;
  const bool restricted = fromNetwork && !networkHasFullLua_;
  ConsoleLuaState* console = restricted ? network_.get() : screen_.get();
  if (!console) {
    std::fputs("*** Error in executing script!\n", stderr);
    return false;
  }
  console->printTarget.fromNetwork = fromNetwork;
  lua_State* state = console->state;
  tn::lua::Limits& limits = console->limits;
  const ConsoleDisplayHold oneRedraw;
  tn::lua::RestoreBudgetHook(state);
  tn::lua::StartLineBudget(limits);
  g_chunkState = state;
  // A signal that came just before the chunk started still stops it.
  if (tn::TerminationRequested()) tn::lua::ArmTerminationStop(state);
  bool ran = false;
  {
    // Console lines run under the simulation lock, and Lua reaches no world state: the termination
    // watchdog may save under this hold while a library call keeps the chunk from its hook.
    const tn::IdleUnderLock idle;
    ran = RunProtected(state, chunk, "=console", restricted);
    tn::lua::SpendIfPastDeadline(limits);
    if (restricted) tn::lua::CollectSharedStateIfDue(state, limits);
    // A chunk whose budget ran out failed, also when a pcall caught the stop and no event came after it
    // (a pcall as its last call), when its last call ended past the deadline, or when it left more than
    // the state may hold.
    if (tn::lua::BudgetSpent(limits)) ran = false;
  }
  g_chunkState = nullptr;
  tn::lua::StopLineBudget(limits);
  if (limits.printsDropped > 0 && g_console) {
    g_console->printOnScreenOnly("(" + std::to_string(limits.printsDropped) + " more printed lines not shown)");
  }
  if (console->exitRequested) {
    console->exitRequested = false;
    exitRequested_ = true;
    return true;
  }
  if (!ran) std::fputs("*** Error in executing script!\n", stderr);
  return ran;
}

bool LuaHook::compiles(const std::string& chunk) {
  lua_State* state = screen_->state;
  const bool loads = luaL_loadbufferx(state, chunk.data(), chunk.size(), "=console", "t") == LUA_OK;
  lua_pop(state, 1);
  return loads;
}

bool LuaHook::takeExitRequest() {
  const bool requested = exitRequested_;
  exitRequested_ = false;
  return requested;
}

void LuaHook::runScriptFile() {
  lua_State* state = screen_->state;
  const bool ran = luaL_loadfilex(state, "script.lua", "t") == LUA_OK && lua_pcall(state, 0, 0, 0) == LUA_OK;
  if (!ran) {
    lua_pop(state, 1);
    std::fputs("Fehler beim Ausführen des Skripts !\n", stderr);
  }
  std::fputs("Ausgabe von C\n", stdout);
}
