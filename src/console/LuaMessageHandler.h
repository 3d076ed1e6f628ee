// xpcall for console Lua: the message handler runs under the chunk's budget, never past it.
#pragma once

struct lua_State;

namespace tn::lua {

// Replaces the global xpcall. Lua's own runs the handler where the error is raised, and an error raised
// by the budget hook runs it with every hook off, so a looping handler could never be stopped. This one
// calls the function with no handler and, once the stack is unwound and the hooks are back, hands a
// runtime error to the handler; a spent budget or an ending program lets the error go on instead.
void InstallBudgetedXpcall(lua_State* state);

}  // namespace tn::lua
