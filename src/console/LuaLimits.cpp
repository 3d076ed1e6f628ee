// Limits for console Lua: allocator with a ceiling, the shared line-budget hook, pattern guards.
#include "console/LuaLimits.h"

#include <lua5.2/lua.hpp>

#include <cmath>
#include <cstdlib>

#include "console/ConsoleBuffer.h"
#include "platform/TerminationSignals.h"

namespace tn::lua {

namespace {

void* LimitedAlloc(void* userData, void* block, std::size_t oldSize, std::size_t newSize) {
  auto& limits = *static_cast<Limits*>(userData);
  // For a new block Lua passes the object's type as oldSize, not a size.
  const std::size_t oldBytes = block ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    limits.bytesInUse -= oldBytes;
    return nullptr;
  }
  if (newSize > oldBytes && limits.bytesInUse - oldBytes + newSize > kMemoryLimit) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) limits.bytesInUse = limits.bytesInUse - oldBytes + newSize;
  return grown;
}

const char kLimitsKey = 0;  // its address keys the limits in the registry

Limits* LimitsOf(lua_State* state) {
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kLimitsKey);
  auto* limits = static_cast<Limits*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return limits;
}

void BudgetHook(lua_State* state, lua_Debug* event) {
  if (TerminationRequested()) luaL_error(state, "Script stopped: the program is ending");
  if (event->event == LUA_HOOKCOUNT) return;  // only armed for the termination check
  Limits* limits = LimitsOf(state);
  if (!limits || !limits->budgeted) return;
  // Once spent, every further line fails, so a pcall around a loop cannot swallow the timeout. The
  // clock is read every 64 lines: a line may call library code that takes long.
  const bool outOfTime = (limits->linesLeft & 63) == 0 && std::chrono::steady_clock::now() > limits->deadline;
  if (outOfTime && limits->linesLeft >= 0) limits->linesLeft = 0;
  if (--limits->linesLeft >= 0) return;
  if (limits->linesLeft == -1 && g_console) g_console->print("Script timeout!");
  luaL_error(state, "Script timeout!");
}

// The guarded pattern functions keep the library's own function as their first upvalue.
int GuardedPatternCall(lua_State* state) {
  size_t subjectLength = 0;
  const char* subject = luaL_checklstring(state, 1, &subjectLength);
  (void)subject;
  size_t patternLength = 0;
  const char* pattern = luaL_checklstring(state, 2, &patternLength);
  const bool plainFind = lua_toboolean(state, lua_upvalueindex(2)) && lua_toboolean(state, 4);
  if (!plainFind && PatternTooCostly(std::string_view(pattern, patternLength), subjectLength)) {
    return luaL_error(state, "pattern too costly for a subject of %d bytes", static_cast<int>(subjectLength));
  }
  const int arguments = lua_gettop(state);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, arguments, LUA_MULTRET);
  return lua_gettop(state);
}

}  // namespace

lua_State* NewLimitedState(Limits& limits) {
  lua_State* state = lua_newstate(LimitedAlloc, &limits);
  if (!state) return nullptr;
  lua_pushlightuserdata(state, &limits);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kLimitsKey);
  return state;
}

void InstallLineHook(lua_State* state) { lua_sethook(state, BudgetHook, LUA_MASKLINE, 0); }

void RestoreLineHook(lua_State* state) { InstallLineHook(state); }

void ArmTerminationStop(lua_State* state) { lua_sethook(state, BudgetHook, LUA_MASKLINE | LUA_MASKCOUNT, 1); }

void StartLineBudget(Limits& limits) {
  limits.linesLeft = kLineBudget;
  limits.budgeted = true;
  limits.deadline = std::chrono::steady_clock::now() + kTimeBudget;
  limits.printsLeft = kPrintedLinesPerChunk;
  limits.printsDropped = 0;
}

void StopLineBudget(Limits& limits) { limits.budgeted = false; }

int PatternRepetitions(std::string_view pattern) {
  int repetitions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%') {
      // %b takes two characters, %f a set; any other escape one character.
      if (i + 1 < pattern.size() && pattern[i + 1] == 'b') i += 2;
      ++i;
    } else if (c == '[') {
      ++i;
      if (i < pattern.size() && pattern[i] == '^') ++i;
      if (i < pattern.size() && pattern[i] == ']') ++i;  // a ] first in a set is a character
      while (i < pattern.size() && pattern[i] != ']') {
        if (pattern[i] == '%') ++i;
        ++i;
      }
    } else if (c == '*' || c == '+' || c == '-' || c == '?') {
      ++repetitions;
    }
  }
  return repetitions;
}

int PatternScans(std::string_view pattern) {
  int scans = 0;
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    const char next = pattern[i + 1];
    if (next == 'b' || (next >= '1' && next <= '9')) ++scans;
    ++i;  // the escaped character is no item of its own
  }
  return scans;
}

bool PatternTooCostly(std::string_view pattern, std::size_t subjectLength) {
  if (subjectLength < 2) return false;
  const double length = static_cast<double>(subjectLength);
  // Every start position of the subject is tried; at each, every repetition may back off over the
  // rest of the subject and every balance or back-reference may scan it.
  const int exponent = PatternRepetitions(pattern) + PatternScans(pattern);
  if (exponent == 0) return length * static_cast<double>(pattern.size()) > kPatternStepLimit;
  return std::pow(length, exponent + 1) > kPatternStepLimit;
}

void GuardStringPatterns(lua_State* state) {
  lua_getglobal(state, "string");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return;
  }
  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    lua_getfield(state, -1, name);
    lua_pushboolean(state, std::string_view(name) == "find");  // only find has a plain flag
    lua_pushcclosure(state, GuardedPatternCall, 2);
    lua_setfield(state, -2, name);
  }
  lua_pop(state, 1);
}

}  // namespace tn::lua
