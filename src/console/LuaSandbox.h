// The environment TCP chunks run in: the parts of the standard libraries that compute, none that
// reach files, processes, the environment, loaders or the debugger.
#pragma once

struct lua_State;

namespace tn::lua {

// Builds the restricted environment from the state's opened libraries and keeps it in the registry.
// Its globals persist from one TCP chunk to the next, apart from the screen's globals.
void BuildRestrictedEnvironment(lua_State* state);
// Pushes the restricted environment table.
void PushRestrictedEnvironment(lua_State* state);

}  // namespace tn::lua
