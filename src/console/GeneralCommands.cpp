// General console commands: dummy, help, shutdown, quit, disconnect, test, start, history.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "console/ConsoleCommands.h"

namespace {

constexpr const char* kKeyHelp[] = {
    "F1..Help         F2..Toolbar       F3..Monitor   F4..Sprite-Mask  F5..CallDebug  F6..Raster  F7..Map-Mask",
    "F8..Layer-focus  F9..Minimap  F10..Tile-Cursor  F11..Fullscreen  F12..Screenshot  ^ (left of 1)..Console  "
    "PAUSE..Pause",
    "PgUp/PgDn..FPS (10-70)  simulation speed: console command \"speed <0-2>\"",
    "Ctrl +/Ctrl -..time-lapse faster/slower (1-1000)  Ctrl End..time-lapse off",
    "Mouse wheel..zoom (50-400%)  Ctrl 0..zoom 100%  middle button: drag..scroll, click..pick tile",
    "Ctrl 1-3..layer (Shift F1..layer 0)",
};

constexpr const char* kCommandHelp[] = {
    "set, clear, quit, reload, save, load, maps, stat, speed, source, heat, plant, pump, screenshot, animal, "
    "animals, dirt, info, probe",
    "save [name], load [name], maps  (name = data/maps/<name>.map, a path with / or .map as it is)",
    "stat water [reset]  (water mass bookkeeping)",
    "dirt [add <mud|organic|nutrient|algae> <tx> <ty> <amount> | area <tx0> <ty0> <tx1> <ty1> | clear]  "
    "(dirty water)",
};

template <std::size_t N>
void PrintBlock(ConsoleBuffer& console, const char* const (&lines)[N]) {
  console.print("%s", "");
  for (const char* line : lines) console.print("%s", line);
}

}  // namespace

CommandResult CommandDummy(CommandCall&) { return CommandResult::GoOn; }

CommandResult CommandHelp(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  const CommandWords& words = call.words;
  if (words.size() == 1) {
    console.print("%s", "");
    console.print("help (key|cmd)");
  } else if (words.size() == 2 && MatchesAlias(words[1], {"key", "k"})) {
    PrintBlock(console, kKeyHelp);
  } else if (words.size() == 2 && MatchesAlias(words[1], {"cmd", "c"})) {
    PrintBlock(console, kCommandHelp);
  } else if (words.size() == 2) {
    console.print("Help for '%s' not available.", words[1].c_str());
  } else if (words.size() == 3 && words[1] == "cmd") {
    if (words[2] == "field") {
      console.print("field <layer> <x> <y> <num>");
      console.print("field <x> <y> <num>");
    }
  } else {
    console.print("Invalid syntax");
  }
  return CommandResult::GoOn;
}

CommandResult CommandShutdown(CommandCall& call) {
  call.console().print("Tarnvel shutdown. Bye!");
  return CommandResult::EndProgram;
}

CommandResult CommandQuit(CommandCall&) { return CommandResult::EndConnection; }

CommandResult CommandDisconnect(CommandCall&) { return CommandResult::EndConnection; }

CommandResult CommandTest(CommandCall& call) {
  call.console().print("%d/%d", 64, 32);
  return CommandResult::GoOn;
}

namespace {

constexpr std::uintmax_t kLargestStartFile = 1u << 20;

// Why a file cannot be run line by line, or null: only regular files of bounded size are read, so a
// device or a FIFO never blocks the program.
const char* UnstartableReason(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (!std::filesystem::exists(status)) return "not found";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (std::filesystem::file_size(name, error) > kLargestStartFile) return "larger than 1 MiB";
  return nullptr;
}

}  // namespace

CommandResult CommandStart(CommandCall& call) {
  if (call.count() != 2) return CommandResult::GoOn;
  const std::string& name = call.words[1];
  call.console().print("Starting '%s'", name.c_str());
  if (const char* reason = UnstartableReason(name)) {
    call.console().print("Can't start '%s': %s", name.c_str(), reason);
    return CommandResult::GoOn;
  }
  std::ifstream file(name);
  std::string line;
  while (std::getline(file, line)) {
    // Files written on Windows end their lines with CR LF; the CR is part of the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    call.console().print("%s", line.c_str());
    call.parser.interpret(line, call.depth + 1);
  }
  return CommandResult::GoOn;
}

CommandResult CommandHistory(CommandCall& call) {
  // The on-screen console keeps typed lines in g_console, a connection in its own buffer.
  if (call.parser.sourceName() == "gui" && g_console) {
    g_console->printHistory();
  } else {
    call.console().printHistory();
  }
  return CommandResult::GoOn;
}
