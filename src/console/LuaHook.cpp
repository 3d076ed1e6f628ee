// Lua hook: standard libraries, host functions as globals, chunks guarded by a line-count hook.
#include "console/LuaHook.h"

#include <lua5.2/lua.hpp>

#include <cstdio>
#include <sstream>

#include "console/ConsoleBuffer.h"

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

// Loads and runs a string chunk in protected mode; the error value is dropped.
bool RunProtected(lua_State* state, const std::string& chunk, const char* name) {
  if (luaL_loadbuffer(state, chunk.data(), chunk.size(), name) != LUA_OK) {
    lua_pop(state, 1);
    return false;
  }
  if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
    lua_pop(state, 1);
    return false;
  }
  return true;
}

}  // namespace

LuaHook::LuaHook() : state_(luaL_newstate()) {
  luaL_openlibs(state_);
  lua_register(state_, "print", LuaPrint);
  lua_register(state_, "GetShapePosition", LuaGetShapePosition);
  lua_register(state_, "SetShapePosition", LuaSetShapePosition);
  lua_register(state_, "GetSelectedShape", LuaGetSelectedShape);
}

LuaHook::~LuaHook() { lua_close(state_); }

std::string LuaHook::abortSnippet() {
  return std::string(" line_counter = 0 function line_trace(event, line) ") + "\t" +
         "line_counter = line_counter + 1 " + "\t" + "if line_counter > 20000 then " + "\t\t" +
         "debug.sethook()" + std::string(9, ' ') + "print(\"Script timeout!\") " + "\t\t" +
         "error(\"Script timeout!\") " + "\t" + "end end debug.sethook(line_trace, \"l\")";
}

bool LuaHook::runChunk(const std::string& chunk) {
  if (!RunProtected(state_, abortSnippet(), "=abort-counter")) {
    std::fputs("*** Can't install abort-counter!\n", stderr);
    return false;
  }
  if (!RunProtected(state_, chunk, "=console")) {
    std::fputs("*** Error in executing script!\n", stderr);
    return false;
  }
  return true;
}

void LuaHook::runScriptFile() {
  const bool ran = luaL_loadfile(state_, "script.lua") == LUA_OK && lua_pcall(state_, 0, 0, 0) == LUA_OK;
  if (!ran) {
    lua_pop(state_, 1);
    std::fputs("Fehler beim Ausführen des Skripts !\n", stderr);
  }
  std::fputs("Ausgabe von C\n", stdout);
}
