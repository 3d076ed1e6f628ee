// The one Lua 5.2 state that runs console lines which are no command.
#pragma once

#include <memory>
#include <string>

#include "console/LuaLimits.h"

struct lua_State;
struct LuaPrintTarget;

// Who sent a chunk: the on-screen console and screenplays are the user at the machine; a TCP client
// is anyone who can reach the port, and runs without the libraries that reach the system.
enum class LuaSource { Screen, Network };

class LuaHook {
 public:
  // networkHasFullLua: TCP chunks get the same libraries as the screen (TN_TCP_LUA=full).
  explicit LuaHook(bool networkHasFullLua = NetworkLuaIsFullFromEnvironment());
  ~LuaHook();
  LuaHook(const LuaHook&) = delete;
  LuaHook& operator=(const LuaHook&) = delete;

  // Runs one text chunk under a fresh 20000-line budget; true when it loaded and ran to its end
  // (or ended the program through os.exit).
  bool runChunk(const std::string& chunk, LuaSource source = LuaSource::Screen);
  // True when the text loads as a Lua chunk; nothing of it runs.
  bool compiles(const std::string& chunk);
  // Runs "script.lua" from the working directory without a line budget.
  void runScriptFile();

  // True once after a chunk called os.exit: the caller ends the program the way shutdown does.
  bool takeExitRequest();

  // TN_TCP_LUA=full from the environment; anything else keeps TCP chunks restricted.
  static bool NetworkLuaIsFullFromEnvironment();

 private:
  tn::lua::Limits limits_;
  lua_State* state_;
  bool networkHasFullLua_;
  bool chunkFromNetwork_ = false;
  std::unique_ptr<LuaPrintTarget> printTarget_;
  bool exitRequested_ = false;
};

// The engine's Lua state; created and destroyed by the engine.
extern LuaHook* g_luaHook;
