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

namespace {
// The length of the well-formed UTF-8 sequence at the start of text (2 to 4), or 0 when it starts with
// none: a byte that leads nothing, an overlong form, a surrogate, a code point above U+10FFFF and a
// sequence cut short are no UTF-8, and their bytes count one by one.
std::size_t WellFormedUtf8Length(std::string_view text) {
  const auto byteAt = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // where the second byte may lie
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong below U+0800
    if (lead == 0xed) high = 0x9f;  // surrogates U+D800-U+DFFF
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // overlong below U+10000
    if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byteAt(1) < low || byteAt(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byteAt(i) < 0x80 || byteAt(i) > 0xbf) return 0;
  }
  return length;
}

// One character of a line, or one stray byte that belongs to no UTF-8 character.
struct LinePiece {
  std::size_t length;
  bool control;  // C0, DEL, or C1 as UTF-8
  bool stray;    // a byte from 0x80 on outside well-formed UTF-8
};

LinePiece NextLinePiece(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, lead < 0x20 || lead == 0x7f, false};
  const std::size_t length = WellFormedUtf8Length(text);
  if (length == 0) return {1, false, true};
  // U+0080-U+009F is 0xc2 followed by 0x80-0x9f.
  return {length, lead == 0xc2 && static_cast<unsigned char>(text[1]) <= 0x9f, false};
}
}  // namespace

std::string EscapeControlBytes(std::string_view line) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(line.size());
  while (!line.empty()) {
    const LinePiece piece = NextLinePiece(line);
    if (piece.control || piece.stray) {
      // Every byte of the piece on its own: a C1 character gives two, U+009B is "\xc2\x9b".
      for (std::size_t i = 0; i < piece.length; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        escaped += "\\x";
        escaped += kHexDigits[byte >> 4];
        escaped += kHexDigits[byte & 15];
      }
    } else {
      escaped.append(line.substr(0, piece.length));
    }
    line.remove_prefix(piece.length);
  }
  return escaped;
}

bool HoldsControlCharacter(std::string_view text) {
  while (!text.empty()) {
    const LinePiece piece = NextLinePiece(text);
    // A stray 0x80-0x9f is a C1 control to a terminal that reads bytes as Latin-1.
    if (piece.control || (piece.stray && static_cast<unsigned char>(text[0]) <= 0x9f)) return true;
    text.remove_prefix(piece.length);
  }
  return false;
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
  if (words.empty() || words[0] == "placeholder") return CommandResult::GoOn;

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
