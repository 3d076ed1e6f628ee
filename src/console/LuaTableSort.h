// table.sort for console Lua: Lua 5.2's own quicksort that counts its work against the chunk's budget.
#pragma once

struct lua_State;

namespace tn::lua {

// Puts the counting sort into the global table library. It makes the same comparisons in the same
// order as Lua 5.2's, with the same results and errors, and counts each comparison and the bytes it
// compares on the pattern functions' meter: an order that makes the quicksort quadratic stops with
// the chunk's time.
void InstallCountingTableSort(lua_State* state);

}  // namespace tn::lua
