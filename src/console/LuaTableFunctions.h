// table.insert, table.remove and table.concat for console Lua: Lua 5.2's own, with their loops counted.
#pragma once

struct lua_State;

namespace tn::lua {

// Puts the counting insert, remove and concat into the global table library. They take the same
// arguments, give the same results and errors as Lua 5.2's and move or read the same elements, but
// count each element on the chunk's meter: a length a chunk gives through __len cannot hold the
// program past the chunk's time. concat sizes its result before it copies, so it needs its result
// twice (buffer and string) and no more; in the TCP state it first collects what stands in the way.
void InstallCountingTableFunctions(lua_State* state);

}  // namespace tn::lua
