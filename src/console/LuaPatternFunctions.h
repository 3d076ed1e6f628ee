// string.find, match, gmatch and gsub on the counting matcher, so console Lua's searches stay bounded.
#pragma once

struct lua_State;

namespace tn::lua {

// Puts the counting find, match, gmatch and gsub into the global string table (and so into the
// methods of every string). They behave as Lua 5.2's own and stop with an error when the running
// chunk's budget is spent or the program is ending.
void InstallCountingPatternFunctions(lua_State* state);

}  // namespace tn::lua
