// Limits for console Lua: a memory ceiling, a line budget that covers coroutines, bounded patterns.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

struct lua_State;

namespace tn::lua {

// The most memory one console Lua state may hold; a bigger request fails as "not enough memory".
constexpr std::size_t kMemoryLimit = 256u << 20;
// Lines a console chunk may run, counted over every coroutine it starts.
constexpr long kLineBudget = 20000;
// The longest a console chunk may run, whatever its lines do (a line may call costly library code).
constexpr std::chrono::milliseconds kTimeBudget{3000};
// Lines one chunk may print; the rest are counted and dropped, so a flood of prints cannot freeze the screen.
constexpr int kPrintedLinesPerChunk = 1000;
// The most steps a pattern search may be estimated to take: subject length to the power of the
// pattern's repetitions, balances and back-references plus one, or length times pattern length.
constexpr double kPatternStepLimit = 1e9;

// The state every console chunk runs under; lives as long as its lua_State.
struct Limits {
  std::size_t bytesInUse = 0;
  long linesLeft = kLineBudget;
  bool budgeted = false;
  std::chrono::steady_clock::time_point deadline{};
  int printsLeft = kPrintedLinesPerChunk;
  int printsDropped = 0;
};

// A new state whose allocator keeps to kMemoryLimit; the limits must outlive the state.
lua_State* NewLimitedState(Limits& limits);

// Installs the line hook once, before any coroutine exists: coroutines inherit it when they are
// created, so a loop inside one counts against the same budget.
void InstallLineHook(lua_State* state);
// A fresh budget for the next chunk, or none (a trusted script file runs as long as it needs).
void StartLineBudget(Limits& limits);
void StopLineBudget(Limits& limits);
// Makes the state stop at its next instruction once the program is ending; safe in a signal handler
// (lua_sethook is), so a chunk ends even where it runs without its line hook.
void ArmTerminationStop(lua_State* state);
// Puts the library's own hook back: the budget and the termination check of every chunk.
void RestoreLineHook(lua_State* state);

// How many repetition items (*, +, -, ?) a Lua pattern holds; escapes and sets are skipped.
int PatternRepetitions(std::string_view pattern);
// Items that scan the rest of the subject without a repetition sign: %b balances and %1-%9 captures.
int PatternScans(std::string_view pattern);
// True when matching the pattern against a subject of this length could take too long.
bool PatternTooCostly(std::string_view pattern, std::size_t subjectLength);

// Replaces string.find, match, gmatch and gsub with versions that refuse costly patterns.
void GuardStringPatterns(lua_State* state);

}  // namespace tn::lua
