// Simulation console commands: rates, clock, probes, water quality and animals.
#include "console/ConsoleCommands.h"

// These commands answer nothing yet; each handler is the place where its command is built.
CommandResult CommandSpeed(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandSource(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandProbe(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandInfo(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandHeat(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandPlant(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandPump(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandSeason(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandTime(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandAnimal(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandDirt(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandTemp(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandAnimals(CommandCall&) { return CommandResult::GoOn; }
CommandResult CommandTimelapse(CommandCall&) { return CommandResult::GoOn; }
