// Lua hook: standard libraries, host functions as globals, chunks guarded by a line budget, and a
// restricted environment for chunks that come over TCP.
#include "console/LuaHook.h"

#include <lua5.2/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "console/ConsoleBuffer.h"
#include "console/LuaSandbox.h"

LuaHook* g_luaHook = nullptr;

namespace {

// Numbers (and strings that read as numbers) print like a default output stream: 6 significant digits.
std::string FormatLuaNumber(lua_Number value) {
  std::ostringstream text;
  text << static_cast<double>(value);
  return text.str();
}

int LuaPrint(lua_State* state) {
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
  // Lua output always goes to the screen, whichever console ran the chunk.
  if (g_console) g_console->print("%s", text.c_str());
  return 0;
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

}  // namespace

LuaHook::LuaHook(bool networkHasFullLua)
    : state_(tn::lua::NewLimitedState(limits_)), networkHasFullLua_(networkHasFullLua) {
  luaL_openlibs(state_);
  lua_register(state_, "print", LuaPrint);
  lua_register(state_, "GetShapePosition", LuaGetShapePosition);
  lua_register(state_, "SetShapePosition", LuaSetShapePosition);
  lua_register(state_, "GetSelectedShape", LuaGetSelectedShape);
  // debug.sethook would lift the line budget; no console chunk needs the debug library.
  lua_pushnil(state_);
  lua_setglobal(state_, "debug");
  lua_getglobal(state_, "os");
  lua_pushlightuserdata(state_, &exitRequested_);
  lua_pushcclosure(state_, LuaExit, 1);
  lua_setfield(state_, -2, "exit");
  lua_pop(state_, 1);
  tn::lua::GuardStringPatterns(state_);
  tn::lua::BuildRestrictedEnvironment(state_);
  tn::lua::InstallLineHook(state_);
}

LuaHook::~LuaHook() { lua_close(state_); }

bool LuaHook::NetworkLuaIsFullFromEnvironment() {
  const char* setting = std::getenv("TN_TCP_LUA");
  return setting && std::strcmp(setting, "full") == 0;
}

bool LuaHook::runChunk(const std::string& chunk, LuaSource source) {
  const bool restricted = source == LuaSource::Network && !networkHasFullLua_;
  tn::lua::StartLineBudget(limits_);
  const bool ran = RunProtected(state_, chunk, "=console", restricted);
  tn::lua::StopLineBudget(limits_);
  if (exitRequested_) return true;
  if (!ran) std::fputs("*** Error in executing script!\n", stderr);
  return ran;
}

bool LuaHook::compiles(const std::string& chunk) {
  const bool loads = luaL_loadbufferx(state_, chunk.data(), chunk.size(), "=console", "t") == LUA_OK;
  lua_pop(state_, 1);
  return loads;
}

bool LuaHook::takeExitRequest() {
  const bool requested = exitRequested_;
  exitRequested_ = false;
  return requested;
}

void LuaHook::runScriptFile() {
  const bool ran = luaL_loadfilex(state_, "script.lua", "t") == LUA_OK && lua_pcall(state_, 0, 0, 0) == LUA_OK;
  if (!ran) {
    lua_pop(state_, 1);
    std::fputs("Fehler beim Ausführen des Skripts !\n", stderr);
  }
  std::fputs("Ausgabe von C\n", stdout);
}
