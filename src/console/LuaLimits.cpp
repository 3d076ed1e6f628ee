// Limits for console Lua: allocator with a ceiling, the shared budget hook, the pattern budget.
#include "console/LuaLimits.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <cstdlib>

#include "console/ConsoleBuffer.h"
#include "console/LuaSharedState.h"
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
  const std::size_t ceiling = limits.memoryLimit + (limits.starting ? kStartReserve : 0);
  if (newSize > oldBytes && limits.bytesInUse - oldBytes + newSize > ceiling) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) limits.bytesInUse = limits.bytesInUse - oldBytes + newSize;
  return grown;
}

// The events that run the budget hook: every line (and jump back), every call, and a count. The
// clock is read at each of them, so a line of long library calls stops before the next call once
// the time is over.
constexpr int kBudgetEvents = LUA_MASKLINE | LUA_MASKCALL | LUA_MASKCOUNT;

void BudgetHook(lua_State* state, lua_Debug* event) {
  if (TerminationRequested()) luaL_error(state, "Script stopped: the program is ending");
  Limits* limits = LimitsOf(state);
  if (!limits || !limits->budgeted) return;
  // The chunk runs: from here on it allocates under the ceiling alone.
  limits->starting = false;
  CollectSharedStateIfPastThreshold(state, *limits);
  // Lines spend the budget; running out of time spends all of it at once.
  bool spends = event->event == LUA_HOOKLINE;
  if (limits->linesLeft >= 0 && std::chrono::steady_clock::now() > limits->deadline) {
    limits->linesLeft = 0;
    spends = true;
  }
  if (spends) --limits->linesLeft;
  // Once spent, every further event fails, so a pcall around a loop cannot swallow the timeout.
  if (limits->linesLeft >= 0) return;
  if (spends && limits->linesLeft == -1 && g_console) g_console->print("Script timeout!");
  luaL_error(state, "Script timeout!");
}

// The thread that runs a search and the chunk's main thread (when the search runs in a coroutine).
void StopAtNextInstruction(lua_State* state) {
  lua_sethook(state, BudgetHook, kBudgetEvents, 1);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  if (lua_State* main = lua_tothread(state, -1)) lua_sethook(main, BudgetHook, kBudgetEvents, 1);
  lua_pop(state, 1);
}

// Once the time is over: the budget is spent, and the window says so once.
void RunOutOfTime(Limits& limits) {
  if (limits.linesLeft < 0) return;
  limits.linesLeft = -1;
  if (g_console) g_console->print("Script timeout!");
}

}  // namespace

// Asked on every line and every pattern call: the allocator already carries the limits, so no
// registry lookup is needed.
Limits* LimitsOf(lua_State* state) {
  void* userData = nullptr;
  return lua_getallocf(state, &userData) == LimitedAlloc ? static_cast<Limits*>(userData) : nullptr;
}

lua_State* NewLimitedState(Limits& limits) { return lua_newstate(LimitedAlloc, &limits); }

void InstallBudgetHook(lua_State* state) { lua_sethook(state, BudgetHook, kBudgetEvents, kInstructionsPerClockCheck); }

void RestoreBudgetHook(lua_State* state) { InstallBudgetHook(state); }

void ArmTerminationStop(lua_State* state) { lua_sethook(state, BudgetHook, kBudgetEvents, 1); }

void StartLineBudget(Limits& limits) {
  limits.linesLeft = kLineBudget;
  limits.budgeted = true;
  limits.starting = true;
  limits.deadline = std::chrono::steady_clock::now() + limits.timeBudget;
  limits.printsLeft = kPrintedLinesPerChunk;
  limits.printsDropped = 0;
  // A chunk answers only for memory it adds: the state may be over its limit when the chunk starts
  // (then the last chunk's end has just collected, so bytesInUse is what is live).
  limits.liveAllowed = std::max(limits.liveLimit, limits.bytesInUse);
  limits.memorySpent = false;
}

bool BudgetSpent(const Limits& limits) { return limits.budgeted && (limits.linesLeft < 0 || limits.memorySpent); }

void SpendIfPastDeadline(Limits& limits) {
  if (limits.budgeted && std::chrono::steady_clock::now() > limits.deadline) RunOutOfTime(limits);
}

void StopLineBudget(Limits& limits) {
  limits.budgeted = false;
  limits.starting = false;
}

int CheckPatternBudget(void* limitsOrNull) {
  if (TerminationRequested()) return kPatternProgramEnding;
  const auto* limits = static_cast<const Limits*>(limitsOrNull);
  if (!limits || !limits->budgeted) return kPatternGoOn;
  if (limits->linesLeft < 0 || std::chrono::steady_clock::now() > limits->deadline) return kPatternOutOfTime;
  return kPatternGoOn;
}

StepMeter ChunkStepMeter(lua_State* state) {
  // Steps of states without limits; only the termination check stops them.
  thread_local long unlimitedSteps = 0;
  Limits* limits = LimitsOf(state);
  return StepMeter(limits ? limits->patternStepsToCheck : unlimitedSteps, kPatternStepsPerCheck, CheckPatternBudget,
                   limits);
}

bool ChunkMustStop(lua_State* state) {
  if (TerminationRequested()) return true;
  const Limits* limits = LimitsOf(state);
  return limits && BudgetSpent(*limits);
}

void MakeRoomFor(lua_State* state, std::size_t bytes) {
  Limits* limits = LimitsOf(state);
  if (!limits || limits->bytesInUse <= limits->liveAtLastCollection) return;
  if (bytes <= limits->memoryLimit && limits->bytesInUse <= limits->memoryLimit - bytes) return;
  if (limits->liveLimit > 0) {
    CollectSharedState(state, *limits);
  } else {
    lua_gc(state, LUA_GCCOLLECT, 0);
    limits->liveAtLastCollection = limits->bytesInUse;
  }
}

void CollectAfterBuilding(lua_State* state) {
  if (Limits* limits = LimitsOf(state)) CollectSharedStateIfPastThreshold(state, *limits);
}

void ReplaceLibraryFunctions(lua_State* state, const char* library, const luaL_Reg* functions) {
  lua_getglobal(state, library);
  if (lua_istable(state, -1)) luaL_setfuncs(state, functions, 0);
  lua_pop(state, 1);
}

int RaiseBudgetStop(lua_State* state, int verdict, const char* message) {
  if (verdict == kPatternProgramEnding) return luaL_error(state, "Script stopped: the program is ending");
  // The chunk's time is over: it stops at its next instruction, so a pcall cannot let it run on.
  Limits* limits = LimitsOf(state);
  if (limits && limits->budgeted) {
    RunOutOfTime(*limits);
    StopAtNextInstruction(state);
  }
  return luaL_error(state, "%s", message);
}

}  // namespace tn::lua
