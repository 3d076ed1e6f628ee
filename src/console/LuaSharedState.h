// Guards of the Lua state every TCP session shares: no chunk may lock it, hide memory in it out of
// the others' reach, or leave it slow for whoever comes next.
#pragma once

struct lua_State;

namespace tn::lua {

struct Limits;

// Turns a freshly opened state (before its restricted environment is built) into the shared one:
// setmetatable refuses the environment table and metatables with __mode or __metatable, the string
// metatable is hidden, and the collector runs only at points of ours. limits.memoryLimit becomes
// the live limit, what a chunk may leave; the allocator then grants twice as much, room for what a
// line holds while it runs and the garbage between two collections (Lua collects no more when an
// allocation fails: that would meet weak tables too).
void GuardSharedState(lua_State* state, Limits& limits);

// A full collection now. Every metatable a chunk set first loses __mode and __metatable: Lua reads
// them at collection time, and one added after setmetatable would make a weak table whose
// collection costs minutes (chained weak keys) or protect a table for good.
void CollectSharedState(lua_State* state, Limits& limits);
// While a chunk runs (at hook events, after building a string): collects once the garbage may have
// passed the threshold.
void CollectSharedStateIfPastThreshold(lua_State* state, Limits& limits);
// After a chunk: collects when the garbage passed the threshold or the state is over its live limit;
// a chunk that leaves more live than it may hold spends its memory (Limits::memorySpent).
void CollectSharedStateIfDue(lua_State* state, Limits& limits);

}  // namespace tn::lua
