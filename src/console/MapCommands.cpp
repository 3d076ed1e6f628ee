// Map and file console commands: set, clear, reload, load, save, maps.
#include "console/ConsoleCommands.h"

// These commands answer nothing yet; each handler is the place where its command is built.
CommandResult CommandSet(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandClear(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandReload(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandLoad(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandSave(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandMaps(CommandCall&) { return CommandResult::GoOn; }
