// Engine console commands: plain, sound, screenshot.
#include "console/ConsoleCommands.h"

// These commands answer nothing yet; each handler is the place where its command is built.
CommandResult CommandPlain(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandSound(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandScreenshot(CommandCall&) { return CommandResult::GoOn; }
