// The console command words in their fixed dispatch order.
#include "console/ConsoleCommands.h"

namespace {

// The size test comes first, so a bare "stat" never reads words[1]; it fails here and falls
// through to the plain "stat" row below.
bool SecondWordIsWater(const CommandWords& words) { return words.size() >= 2 && words[1] == "water"; }
// Words after the second are not looked at: "stat draw" followed by anything still passes.
bool SecondWordIsDraw(const CommandWords& words) { return words.size() >= 2 && words[1] == "draw"; }
// Another count of words goes on to the later rows, and so to Lua and "Unknown command".
bool FourWords(const CommandWords& words) { return words.size() == 4; }
// The count includes the command word itself, so "info" needs exactly two arguments.
bool ThreeWords(const CommandWords& words) { return words.size() == 3; }

// Order matters: the first row whose word matches (and whose further test holds) runs.
constexpr ConsoleCommand kCommands[] = {
    {"dummy", {"dummy", "d", "dum"}, nullptr, CommandDummy},
    {"set", {"set", "s"}, nullptr, CommandSet},
    {"clear", {"clear"}, nullptr, CommandClear},
    {"help", {"help", "?", "h"}, nullptr, CommandHelp},
    {"shutdown", {"shutdown", "shut"}, nullptr, CommandShutdown},
    {"quit", {"quit", "q"}, nullptr, CommandQuit},
    {"disconnect", {"disconnect", "dis"}, nullptr, CommandDisconnect},
    {"test", {"test", "t"}, nullptr, CommandTest},
    {"reload", {"reload"}, nullptr, CommandReload},
    {"load", {"load"}, nullptr, CommandLoad},
    {"save", {"save"}, nullptr, CommandSave},
    {"maps", {"maps"}, nullptr, CommandMaps},
    {"start", {"start"}, nullptr, CommandStart},
    {"stat water", {"stat"}, SecondWordIsWater, CommandStatWater},
    {"stat draw", {"stat"}, SecondWordIsDraw, CommandStatDraw},
    {"stat", {"stat"}, nullptr, CommandStat},
    {"plain", {"plain"}, nullptr, CommandPlain},
    {"speed", {"speed"}, nullptr, CommandSpeed},
    {"source", {"source"}, nullptr, CommandSource},
    {"probe", {"probe"}, FourWords, CommandProbe},
    {"info", {"info"}, ThreeWords, CommandInfo},
    {"heat", {"heat"}, nullptr, CommandHeat},
    {"plant", {"plant"}, nullptr, CommandPlant},
    {"pump", {"pump"}, nullptr, CommandPump},
    {"season", {"season"}, nullptr, CommandSeason},
    {"time", {"time"}, nullptr, CommandTime},
    {"animal", {"animal"}, nullptr, CommandAnimal},
    {"dirt", {"dirt"}, nullptr, CommandDirt},
    {"temp", {"temp"}, nullptr, CommandTemp},
    {"animals", {"animals"}, nullptr, CommandAnimals},
    {"sound", {"sound"}, nullptr, CommandSound},
    {"screenshot", {"screenshot"}, nullptr, CommandScreenshot},
    {"timelapse", {"timelapse"}, nullptr, CommandTimelapse},
    {"history", {"history", "hi"}, nullptr, CommandHistory},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const ConsoleCommand> ConsoleCommandTable() { return kCommands; }

// Scans the rows from the top and returns a pointer into the static table, which the caller must
// not free. For "stat speed" the water and draw rows match the word but fail their tests, so the
// third "stat" row is returned.
const ConsoleCommand* FindConsoleCommand(const CommandWords& words) {
  if (words.empty()) return nullptr;
  for (const ConsoleCommand& command : kCommands) {
    if (!MatchesAlias(words[0], command.names)) continue;
    // A failed test skips only this row, and a null test accepts any words. "probe" with two
    // arguments has three words, fails FourWords, finds no later row and ends as null.
    if (command.accepts && !command.accepts(words)) continue;
    return &command;
  }
  return nullptr;
}

// Only the first word counts, so arguments after it change nothing; an empty line is no
// placeholder.
bool IsPlaceholder(const CommandWords& words) { return !words.empty() && words[0] == "placeholder"; }

// The placeholder is asked about separately because the table search returns null for it. The
// rows' word tests count here too: "info" with one argument gives false.
bool RunsAsCommand(const CommandWords& words) { return IsPlaceholder(words) || FindConsoleCommand(words) != nullptr; }
