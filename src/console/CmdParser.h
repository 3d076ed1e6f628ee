// Console command parser: splits a line into words and dispatches it to a command or to Lua.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleBuffer.h"
#include "util/ControlCharacters.h"

// What the caller does after a line: end the program, go on, or end this connection.
enum class CommandResult : int32_t { EndProgram = 0, GoOn = 1, EndConnection = 2 };

using CommandWords = std::vector<std::string>;

// Splits at every single blank: two blanks give an empty word, a trailing blank gives none.
CommandWords SplitCommandWords(const std::string& line);

// True when word equals one of the names exactly; an empty name ends the list.
bool MatchesAlias(std::string_view word, std::span<const std::string_view> names);
bool MatchesAlias(std::string_view word, std::initializer_list<std::string_view> names);

class CmdParser {
 public:
  // The on-screen parser is "gui" and prints into the scrollback; a TCP connection's parser is "net".
  explicit CmdParser(bool onScreen);

  // Runs one line; depth counts the nesting of the start command (0 for input sources).
  CommandResult interpret(const std::string& line, int depth);

  ConsoleBuffer& console() { return console_; }
  const std::string& sourceName() const { return sourceName_; }

  static constexpr int kMaxDepth = 10;

 private:
  ConsoleBuffer console_;
  std::string sourceName_;
};

// The on-screen console's parser; created and destroyed by the engine.
extern CmdParser* g_cmdParser;
