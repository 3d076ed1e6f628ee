// General console commands: dummy, help, shutdown, quit, disconnect, test, start, history.
#include <cstdint>
#include <string>
#include <vector>

#include "console/CommandHost.h"
#include "console/ConsoleCommands.h"
#include "console/FileAccess.h"
#include "console/LuaHook.h"
#include "util/RegularFile.h"

namespace {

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
    console.print("%s", "");
    for (const std::string& line : g_commandHost->keyHelpLines()) console.print("%s", line.c_str());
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

std::string ShutdownReply() { return g_commandHost->saveForShutdown(); }

CommandResult CommandShutdown(CommandCall& call) {
  call.console().print("%s", ShutdownReply().c_str());
  return CommandResult::EndProgram;
}

CommandResult CommandQuit(CommandCall&) { return CommandResult::EndConnection; }

CommandResult CommandDisconnect(CommandCall&) { return CommandResult::EndConnection; }

CommandResult CommandTest(CommandCall& call) {
  call.console().print("%d/%d", 64, 32);
  return CommandResult::GoOn;
}

namespace {

constexpr std::size_t kLargestStartFile = 1 << 20;

// Reads a file to run line by line; false with the reason when it is none. A FIFO or a device never
// holds the program, also when it replaces the file between a check and the open.
bool ReadStartFile(const std::string& name, std::string& text, std::string& reason) {
  if (tn::ReadRegularFile(name, kLargestStartFile, text, reason)) return true;
  if (reason.starts_with("larger than")) reason = "larger than 1 MiB";
  return false;
}

// The lines of a file, without their line ends (files written on Windows end them with CR LF).
std::vector<std::string> SplitFileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    begin = end + 1;
  }
  return lines;
}

// The number of the first line that is neither a command nor Lua, or 0: a file of console lines is run,
// any other file (a text, a password file) is refused before a line of it runs or reaches a reply.
std::size_t FirstForeignLine(const std::string& text, const std::vector<std::string>& lines) {
  if (text.find('\0') != std::string::npos) return 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CommandWords words = SplitCommandWords(lines[i]);
    if (words.empty() || RunsAsCommand(words)) continue;
    if (!g_luaHook || !g_luaHook->compiles(lines[i])) return i + 1;
  }
  return 0;
}

}  // namespace

CommandResult CommandStart(CommandCall& call) {
  if (call.count() != 2) return CommandResult::GoOn;
  const std::string& name = call.words[1];
  call.console().print("Starting '%s'", name.c_str());
  const std::string refused = tn::console::RefuseFileForParser(call.parser, name, tn::console::FileUse::Script);
  std::string text, reason = refused;
  if (!reason.empty() || !ReadStartFile(name, text, reason)) {
    call.console().print("Can't start '%s': %s", name.c_str(), reason.c_str());
    return CommandResult::GoOn;
  }
  const std::vector<std::string> lines = SplitFileLines(text);
  // Only a TCP client is refused a file as a whole: the screen and screenplays run it line by line,
  // and a line that is no command gets its own reply there.
  const bool wholeFileCheck = call.parser.sourceName() == "net";
  if (const std::size_t foreign = wholeFileCheck ? FirstForeignLine(text, lines) : 0) {
    call.console().print("Can't start '%s': line %d is neither a command nor Lua", name.c_str(), int(foreign));
    return CommandResult::GoOn;
  }
  for (const std::string& line : lines) {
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
