// Lua 5.2's string.rep, filled by doubling and counted on the step meter.
// Lua errors cross these frames: they hold nothing to destroy.
#include "console/LuaStringRep.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/LuaLimits.h"

namespace tn::lua {

namespace {

// Lua's own refuses a result whose size would not fit half the address space.
constexpr std::size_t kLargestRep = static_cast<std::size_t>(-1) >> 1;

// Writes `size` bytes of copies of `piece` followed by `separator` (the last separator cut off) to out.
void FillRepeated(lua_State* state, char* out, std::size_t size, const char* piece, std::size_t pieceSize,
                  const char* separator, std::size_t separatorSize) {
  StepMeter meter = ChunkStepMeter(state);
  std::size_t filled = std::min(pieceSize, size);
  std::memcpy(out, piece, filled);
  if (filled < size) {
    std::memcpy(out + filled, separator, separatorSize);
    filled += separatorSize;
  }
  // What is written is a whole number of copies with their separators: doubling it keeps them whole.
  while (filled < size) {
    const std::size_t block = std::min(filled, size - filled);
    if (!meter.spend(static_cast<long>(block))) RaiseBudgetStop(state, meter.stopReason(), "rep too costly");
    std::memcpy(out + filled, out, block);
    filled += block;
  }
}

int CountingRep(lua_State* state) {
  std::size_t pieceSize = 0;
  std::size_t separatorSize = 0;
  const char* piece = luaL_checklstring(state, 1, &pieceSize);
  const int count = luaL_checkint(state, 2);
  const char* separator = luaL_optlstring(state, 3, "", &separatorSize);
  if (count <= 0) {
    lua_pushliteral(state, "");
    return 1;
  }
  const std::size_t unit = pieceSize + separatorSize;
  if (unit < pieceSize || unit >= kLargestRep / static_cast<std::size_t>(count)) {
    return luaL_error(state, "resulting string too large");
  }
  const std::size_t size = static_cast<std::size_t>(count) * unit - separatorSize;
  MakeRoomFor(state, 2 * size);
  luaL_Buffer buffer;
  FillRepeated(state, luaL_buffinitsize(state, &buffer, size), size, piece, pieceSize, separator, separatorSize);
  luaL_pushresultsize(&buffer, size);
  CollectAfterBuilding(state);
  return 1;
}

}  // namespace

void InstallCountingStringRep(lua_State* state) {
  const luaL_Reg functions[] = {{"rep", CountingRep}, {nullptr, nullptr}};
  ReplaceLibraryFunctions(state, "string", functions);
}

}  // namespace tn::lua
