// Command parser: word splitting, recursion guard, table dispatch and the Lua fallback.
#include "console/CmdParser.h"

#include "console/ConsoleCommands.h"
#include "console/LuaHook.h"

CmdParser* g_cmdParser = nullptr;

CommandWords SplitCommandWords(const std::string& line) {
  CommandWords words;
  if (line.empty()) return words;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', begin);
    if (blank == std::string::npos) {
      // Text after the last blank is a word; nothing after it is none.
      if (begin < line.size()) words.push_back(line.substr(begin));
      return words;
    }
    words.push_back(line.substr(begin, blank - begin));
    begin = blank + 1;
  }
}

bool MatchesAlias(std::string_view word, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (name.empty()) return false;
    if (word == name) return true;
  }
  return false;
}

bool MatchesAlias(std::string_view word, std::initializer_list<std::string_view> names) {
  return MatchesAlias(word, std::span<const std::string_view>(names.begin(), names.size()));
}

CmdParser::CmdParser(bool onScreen) : console_(onScreen), sourceName_(onScreen ? "gui" : "net") {}

CommandResult CmdParser::interpret(const std::string& line, int depth) {
  // A command may replace what the caller's line refers to (start reads into its own buffer).
  const std::string text = line;
  console_.clearOutput();
  if (depth > kMaxDepth) {
    console_.print("Aborted: Detecting recursive-loop (%d)", depth);
    return CommandResult::GoOn;
  }
  const CommandWords words = SplitCommandWords(text);
  if (words.empty() || IsPlaceholder(words)) return CommandResult::GoOn;

  if (const ConsoleCommand* command = FindConsoleCommand(words)) {
    CommandCall call{*this, words, text, depth};
    return command->run(call);
  }
  const LuaSource source = sourceName_ == "net" ? LuaSource::Network : LuaSource::Screen;
  if (g_luaHook && g_luaHook->runChunk(text, source)) {
    if (!g_luaHook->takeExitRequest()) return CommandResult::GoOn;
    console_.print("%s", ShutdownReply().c_str());
    return CommandResult::EndProgram;
  }
  console_.print("Unknown command: %s", EscapeControlBytes(text).c_str());
  return CommandResult::GoOn;
}
