// The one Lua 5.2 state that runs console lines which are no command.
#pragma once

#include <string>

struct lua_State;

class LuaHook {
 public:
  LuaHook();
  ~LuaHook();
  LuaHook(const LuaHook&) = delete;
  LuaHook& operator=(const LuaHook&) = delete;

  // Runs one chunk under a fresh 20000-line budget; true when it loaded and ran to its end.
  bool runChunk(const std::string& chunk);
  // Runs "script.lua" from the working directory without a line budget.
  void runScriptFile();

  // The budget snippet run before every chunk; it defines line_counter and line_trace.
  static std::string abortSnippet();

 private:
  lua_State* state_;
};

// The engine's Lua state; created and destroyed by the engine.
extern LuaHook* g_luaHook;
