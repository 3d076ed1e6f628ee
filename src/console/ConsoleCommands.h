// The console command table: one row per command word in dispatch order, one handler per command.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/CmdParser.h"

// Everything a command handler gets: the running parser (print into parser.console()),
// the words of the line, the whole line and the start nesting depth.
struct CommandCall {
  CmdParser& parser;
  const CommandWords& words;
  const std::string& line;
  int depth;

  ConsoleBuffer& console() const { return parser.console(); }
  std::size_t count() const { return words.size(); }
};

using CommandHandler = CommandResult (*)(CommandCall& call);

struct ConsoleCommand {
  const char* label;                         // the row's name, e.g. "stat water"
  std::array<std::string_view, 3> names;     // the command word and its other forms
  bool (*accepts)(const CommandWords& words);  // a further test on the words, or none
  CommandHandler run;
};

// The rows in dispatch order; the first row whose test holds runs.
std::span<const ConsoleCommand> ConsoleCommandTable();
// The row that takes these words, or null when the line goes to Lua.
const ConsoleCommand* FindConsoleCommand(const CommandWords& words);
// "placeholder" is a command word of its own that does nothing; it has no row.
bool IsPlaceholder(const CommandWords& words);
// True when the console runs these words as a command (a row's, or the placeholder), not as Lua.
bool RunsAsCommand(const CommandWords& words);

// General commands.
CommandResult CommandDummy(CommandCall& call);
CommandResult CommandHelp(CommandCall& call);
CommandResult CommandShutdown(CommandCall& call);
// The reply of shutdown and os.exit: the map is saved first, and the reply says when it could not be.
std::string ShutdownReply();
CommandResult CommandQuit(CommandCall& call);
CommandResult CommandDisconnect(CommandCall& call);
CommandResult CommandTest(CommandCall& call);
CommandResult CommandStart(CommandCall& call);
CommandResult CommandHistory(CommandCall& call);

// Map and file commands.
CommandResult CommandSet(CommandCall& call);
CommandResult CommandClear(CommandCall& call);
CommandResult CommandReload(CommandCall& call);
CommandResult CommandLoad(CommandCall& call);
CommandResult CommandSave(CommandCall& call);
CommandResult CommandMaps(CommandCall& call);

// Engine commands.
CommandResult CommandPlain(CommandCall& call);
CommandResult CommandSound(CommandCall& call);
CommandResult CommandScreenshot(CommandCall& call);

// Statistics reports.
CommandResult CommandStatWater(CommandCall& call);
CommandResult CommandStatDraw(CommandCall& call);
CommandResult CommandStat(CommandCall& call);

// Simulation rates, clock, probes and animals.
CommandResult CommandSpeed(CommandCall& call);
CommandResult CommandSource(CommandCall& call);
CommandResult CommandProbe(CommandCall& call);
CommandResult CommandInfo(CommandCall& call);
CommandResult CommandHeat(CommandCall& call);
CommandResult CommandPlant(CommandCall& call);
CommandResult CommandPump(CommandCall& call);
CommandResult CommandSeason(CommandCall& call);
CommandResult CommandTime(CommandCall& call);
CommandResult CommandAnimal(CommandCall& call);
CommandResult CommandDirt(CommandCall& call);
CommandResult CommandTemp(CommandCall& call);
CommandResult CommandAnimals(CommandCall& call);
CommandResult CommandTimelapse(CommandCall& call);
