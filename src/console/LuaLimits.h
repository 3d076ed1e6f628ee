// Limits for console Lua: a memory ceiling, a line budget that covers coroutines, bounded library work.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "console/LuaPatterns.h"

struct lua_State;
struct luaL_Reg;

namespace tn::lua {

// The most memory one console Lua state may hold; a bigger request fails as "not enough memory".
constexpr std::size_t kMemoryLimit = 256u << 20;
// Room above the ceiling for loading a chunk and starting it: a state that a chunk filled to the
// byte can still run the line that frees it.
constexpr std::size_t kStartReserve = 1u << 20;
// Lines a console chunk may run, counted over every coroutine it starts.
constexpr long kLineBudget = 20000;
// The longest a console chunk may run, whatever its lines do. The clock is read at every line and
// every call, so a line of costly library calls ends at most one call past it (one store into a
// table of keys made to collide in Lua's hashing can take minutes: no hook runs inside it).
constexpr std::chrono::milliseconds kTimeBudget{3000};
// Instructions between two looks at the clock where neither a line nor a call comes.
constexpr int kInstructionsPerClockCheck = 256;
// Lines one chunk may print; the rest are counted and dropped, so a flood of prints cannot freeze the screen.
constexpr int kPrintedLinesPerChunk = 1000;
// Steps the counted library functions (patterns, sort, table shifts, string building) take between
// two looks at the clock and the termination flag (a step is about a byte compared or copied, or one
// table element moved: some nanoseconds).
constexpr long kPatternStepsPerCheck = 1L << 16;

// The state every console chunk runs under; lives as long as its lua_State.
struct Limits {
  std::size_t bytesInUse = 0;
  // The most the allocator grants (the start reserve aside).
  std::size_t memoryLimit = kMemoryLimit;
  // The TCP state's collector runs at points of ours only (LuaSharedState.h): the budget hook collects
  // once bytesInUse passes collectAt. A chunk that ends with more than liveAllowed in use (the live
  // limit, or what was in use when it started, if more) has spent its memory and fails; while it runs
  // it may use up to the allocator's ceiling. Zero liveLimit: the state collects as Lua does.
  std::size_t liveLimit = 0;
  std::size_t liveAllowed = 0;
  std::size_t collectAt = SIZE_MAX;
  // What the last collection found in use: no collection frees anything before more was allocated.
  std::size_t liveAtLastCollection = 0;
  bool memorySpent = false;
  // From the chunk's load until its first hook event, the start reserve may be used too.
  bool starting = false;
  long linesLeft = kLineBudget;
  bool budgeted = false;
  // What each chunk gets of the clock: kTimeBudget in the program; tests of room give more, so that
  // they measure room whatever the machine's load.
  std::chrono::milliseconds timeBudget = kTimeBudget;
  std::chrono::steady_clock::time_point deadline{};
  int printsLeft = kPrintedLinesPerChunk;
  int printsDropped = 0;
  // Shared by every pattern search and sort, so many short ones look at the clock as often as one long one.
  long patternStepsToCheck = 0;
};

// A new state whose allocator keeps to the limits' memoryLimit; the limits must outlive the state.
lua_State* NewLimitedState(Limits& limits);

// Installs the budget hook (lines, calls, every few hundred instructions) once, before any coroutine
// exists: coroutines inherit it when they are created, so a loop inside one counts against the same budget.
void InstallBudgetHook(lua_State* state);
// A fresh budget for the next chunk, or none (a trusted script file runs as long as it needs).
void StartLineBudget(Limits& limits);
void StopLineBudget(Limits& limits);
// True once the running chunk's lines, time or memory are spent.
bool BudgetSpent(const Limits& limits);
// After a chunk: its time is spent when it ended past the deadline, also where no event came after
// the library call that took it there ("Script timeout!" as for any timeout).
void SpendIfPastDeadline(Limits& limits);
// Makes the state stop at its next instruction once the program is ending; safe in a signal handler
// (lua_sethook is), so a chunk ends even where it runs without its line hook.
void ArmTerminationStop(lua_State* state);
// Puts the library's own hook back: the budget and the termination check of every chunk.
void RestoreBudgetHook(lua_State* state);

// The limits of a state made by NewLimitedState, else null.
Limits* LimitsOf(lua_State* state);

// True when the running chunk must end at once: its budget is spent (lines, time or memory) or the
// program is ending. Code that catches an error (xpcall) lets it go on then.
bool ChunkMustStop(lua_State* state);

// Why counted library work (patterns, sorting, shifts, building strings) stops; CheckPatternBudget
// gives one of these for a Limits* (or null: no chunk budget).
enum PatternBudgetVerdict : int { kPatternGoOn = 0, kPatternOutOfTime, kPatternProgramEnding };
int CheckPatternBudget(void* limits);
// The meter of counted library work in the state's running chunk: its steps are shared by every
// search and sort of the chunk, and it stops on CheckPatternBudget's verdict (a state without limits
// stops only when the program ends).
StepMeter ChunkStepMeter(lua_State* state);
// Before a library call that will need `bytes` at once (a string it builds and its buffer): a full
// collection first when they would not fit under the ceiling beside what is in use and something was
// allocated since the last one. The TCP state collects only at points of ours, and Lua's own
// collection when an allocation fails keeps the buffer of `..` (it changes no sizes in an emergency).
void MakeRoomFor(lua_State* state, std::size_t bytes);
// After such a call, in the TCP state: what the budget hook would collect at its next event, collected
// now, so the buffer left behind does not take the room of the chunk's next step (a `..` on the same
// line meets no hook event).
void CollectAfterBuilding(lua_State* state);

// Puts the counted functions into a global library table ("string", "table") in place of Lua's own of
// those names; `functions` ends with a null entry, as for luaL_setfuncs.
void ReplaceLibraryFunctions(lua_State* state, const char* library, const luaL_Reg* functions);

// Raises the Lua error for a stop: `message` once the chunk's time is over (its budget then counts as
// spent and the chunk stops at its next instruction), or the termination message.
int RaiseBudgetStop(lua_State* state, int verdict, const char* message);
inline int RaisePatternStop(lua_State* state, int verdict) {
  return RaiseBudgetStop(state, verdict, "pattern too costly");
}

}  // namespace tn::lua
