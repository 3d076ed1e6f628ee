// Console statistics reports: stat water, stat draw, stat.
#include "console/ConsoleCommands.h"

// These commands answer nothing yet; each handler is the place where its command is built.
CommandResult CommandStatWater(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandStatDraw(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandStat(CommandCall&) { return CommandResult::GoOn; }
