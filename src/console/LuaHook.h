// The Lua 5.2 states that run console lines which are no command: one for the screen and
// screenplays, one for each TCP session.
#pragma once

#include <memory>
#include <string>

#include "console/LuaLimits.h"

struct lua_State;
struct ConsoleLuaState;

// Who sent a chunk: the on-screen console and screenplays are the user at the machine; a TCP client
// is anyone who can reach the port, and runs without the libraries that reach the system.
enum class LuaSource { Screen, Network };

namespace tn::lua {
// The most memory one TCP session's Lua state may hold: every session has its own account, so all
// of them together stay within 64 times this.
constexpr std::size_t kSessionMemoryLimit = 32u << 20;
}  // namespace tn::lua

// A TCP session's own Lua state: its globals, its changes to the libraries and its memory are its
// own and go when the session ends. The state is made by the session's first chunk, on the thread
// that runs chunks; the session may end on another thread once no chunk of it runs.
class LuaSession {
 public:
  LuaSession();
  ~LuaSession();
  LuaSession(const LuaSession&) = delete;
  LuaSession& operator=(const LuaSession&) = delete;

  // What the states of all sessions hold together, as of the end of their last chunks.
  static std::size_t BytesInAllSessions();

 private:
  friend class LuaHook;
  void countBytes();

  std::unique_ptr<ConsoleLuaState> state_;
  std::size_t countedBytes_ = 0;
};

class LuaHook {
 public:
  // networkHasFullLua: TCP chunks get the same libraries as the screen (TN_TCP_LUA=full).
  explicit LuaHook(bool networkHasFullLua = NetworkLuaIsFullFromEnvironment());
  ~LuaHook();
  LuaHook(const LuaHook&) = delete;
  LuaHook& operator=(const LuaHook&) = delete;

  // Runs one text chunk under a fresh 20000-line budget; true when it loaded and ran to its end
  // (or ended the program through os.exit). A network chunk runs in the session's state (or in one
  // the hook keeps for network chunks without a session).
  bool runChunk(const std::string& chunk, LuaSource source = LuaSource::Screen, LuaSession* session = nullptr);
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
  LuaSession network_;
  bool exitRequested_ = false;
};

// The engine's Lua state; created and destroyed by the engine.
extern LuaHook* g_luaHook;
