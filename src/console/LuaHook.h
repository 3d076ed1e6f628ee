// The Lua 5.2 states that run console lines which are no command: one for the screen and
// screenplays, one that every TCP session shares.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/LuaLimits.h"

struct lua_State;
struct ConsoleLuaState;

// Who sent a chunk: the on-screen console and screenplays are the user at the machine; a TCP client
// is anyone who can reach the port, and runs without the libraries that reach the system.
enum class LuaSource { Screen, Network };

namespace tn::lua {
// The most live memory the TCP sessions' shared Lua state may keep: room for ordinary work (strings
// of tens of megabytes) while what a client leaves behind cannot take the screen's memory. A line may
// use twice that while it runs, its garbage included (LuaSharedState.h).
constexpr std::size_t kNetworkMemoryLimit = 64u << 20;
}  // namespace tn::lua

class LuaHook {
 public:
  // networkHasFullLua: TCP chunks get the same libraries as the screen (TN_TCP_LUA=full). timeBudget:
  // the clock every chunk gets; the program keeps kTimeBudget, tests of room give more.
  explicit LuaHook(bool networkHasFullLua = NetworkLuaIsFullFromEnvironment(),
                   std::chrono::milliseconds timeBudget = tn::lua::kTimeBudget);
  ~LuaHook();
  LuaHook(const LuaHook&) = delete;
  LuaHook& operator=(const LuaHook&) = delete;

  // Runs one text chunk under a fresh budget (20000 lines and the time budget); true when it loaded
  // and ran to its end (or ended the program through os.exit). Network chunks share one state of
  // their own, or the screen's when network Lua is full.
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
  bool networkHasFullLua_;
  std::unique_ptr<ConsoleLuaState> screen_;
  // Null when network chunks run in the screen's state.
  std::unique_ptr<ConsoleLuaState> network_;
  bool exitRequested_ = false;
};

// The engine's Lua state; created and destroyed by the engine.
extern LuaHook* g_luaHook;
