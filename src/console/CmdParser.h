// Console command parser: splits a line into words and dispatches it to a command or to Lua.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleBuffer.h"

// What the caller does after a line: end the program, go on, or end this connection.
enum class CommandResult : int32_t { EndProgram = 0, GoOn = 1, EndConnection = 2 };

using CommandWords = std::vector<std::string>;

// Splits at every single blank: two blanks give an empty word, a trailing blank gives none.
CommandWords SplitCommandWords(const std::string& line);

// True when word equals one of the names exactly; an empty name ends the list.
bool MatchesAlias(std::string_view word, std::span<const std::string_view> names);
bool MatchesAlias(std::string_view word, std::initializer_list<std::string_view> names);

// The line as a reply may echo it, so that it cannot drive the reader's terminal: control bytes (below
// 0x20, and 0x7f) written as \xNN; so are C1 characters (U+0080-U+009F), each of their two UTF-8 bytes
// (U+009B as \xc2\x9b), and every byte that is not part of well-formed UTF-8. Other UTF-8 ("ü", "°")
// stays byte for byte, and text already escaped comes back as it was.
std::string EscapeControlBytes(std::string_view line);

// True when text holds a C0 control, DEL, a C1 control as UTF-8 or a stray byte 0x80-0x9f: names that
// every client would be shown are refused with them.
bool HoldsControlCharacter(std::string_view text);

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
