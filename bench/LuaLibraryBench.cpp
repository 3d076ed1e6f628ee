// Ordinary table.insert, table.remove, table.concat and string.rep of console Lua: Lua's own
// functions (/0) against the counting ones the console installs (/1), on a state with the console's limits.
#include <benchmark/benchmark.h>

#include <lua5.2/lua.hpp>

#include <chrono>

#include "console/LuaLimits.h"
#include "console/LuaStringRep.h"
#include "console/LuaTableFunctions.h"

namespace {

// A state under the console's limits whose chunk never runs out of time; counting: the console's functions.
class BenchLuaState {
 public:
  BenchLuaState(bool counting, const char* chunk) {
    limits_.budgeted = true;
    limits_.deadline = std::chrono::steady_clock::time_point::max();
    state_ = tn::lua::NewLimitedState(limits_);
    luaL_openlibs(state_);
    if (counting) {
      tn::lua::InstallCountingTableFunctions(state_);
      tn::lua::InstallCountingStringRep(state_);
    }
    loaded_ = luaL_loadstring(state_, chunk) == LUA_OK;
  }
  ~BenchLuaState() { lua_close(state_); }
  BenchLuaState(const BenchLuaState&) = delete;
  BenchLuaState& operator=(const BenchLuaState&) = delete;

  // Runs the chunk once; false with the error on a failure.
  bool run(benchmark::State& state) {
    lua_pushvalue(state_, -1);
    if (lua_pcall(state_, 0, 0, 0) == LUA_OK) return true;
    state.SkipWithError(lua_tostring(state_, -1));
    return false;
  }
  bool loaded() const { return loaded_; }

 private:
  tn::lua::Limits limits_;
  lua_State* state_ = nullptr;
  bool loaded_ = false;
};

void RunLuaChunk(benchmark::State& state, const char* chunk) {
  BenchLuaState lua(state.range(0) != 0, chunk);
  if (!lua.loaded()) {
    state.SkipWithError("the chunk does not load");
    return;
  }
  for (auto _ : state) {
    if (!lua.run(state)) break;
  }
  state.SetLabel(state.range(0) != 0 ? "counting" : "Lua's own");
}

struct LibraryChunk {
  const char* name;
  const char* chunk;
};

const LibraryChunk kLibraryChunks[] = {
    // 1000 values put in front of a growing list (half a million moves), then taken from its front again.
    {"BM_LuaTableInsertFront", "local t = {} for i = 1, 1000 do table.insert(t, 1, i) end"},
    {"BM_LuaTableRemoveFront",
     "local t = {} for i = 1, 1000 do t[i] = i end for i = 1, 1000 do table.remove(t, 1) end"},
    // A list filled and emptied at its end, as a stack.
    {"BM_LuaTableInsertRemoveEnd",
     "local t = {} for i = 1, 1000 do table.insert(t, i) end for i = 1, 1000 do table.remove(t) end"},
    // Words and numbers joined: results of about ten kilobytes.
    {"BM_LuaTableConcat", "local t, n = {}, {} for i = 1, 1000 do t[i] = 'word' .. i n[i] = i end "
                          "for i = 1, 10 do local s = table.concat(t, ', ') local d = table.concat(n, ' ') end"},
    {"BM_LuaStringRepShort", "for i = 1, 1000 do local s = ('ab'):rep(40) local l = ('-'):rep(i % 80, ' ') end"},
    {"BM_LuaStringRepMegabyte", "local s = ('x'):rep(2^20) local t = ('ab'):rep(2^19, ',')"},
};

const bool kLibraryChunksRegistered = [] {
  for (const LibraryChunk& chunk : kLibraryChunks) {
    benchmark::RegisterBenchmark(chunk.name, RunLuaChunk, chunk.chunk)->Arg(0)->Arg(1);
  }
  return true;
}();

}  // namespace
