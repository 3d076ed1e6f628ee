// string.rep for console Lua: Lua 5.2's own, with the bytes it writes counted.
#pragma once

struct lua_State;

namespace tn::lua {

// Puts the counting rep into the global string table (and so into the methods of every string). It
// takes the same arguments and gives the same results and errors as Lua 5.2's, but fills its result
// by doubling what it has written instead of one copy at a time: its work is the bytes it writes,
// counted on the chunk's meter, however many copies of an empty string are asked for. In the TCP
// state it first collects what stands in the way of its result.
void InstallCountingStringRep(lua_State* state);

}  // namespace tn::lua
