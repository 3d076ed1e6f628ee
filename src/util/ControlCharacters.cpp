// Escaping control characters byte by byte, and finding them, in text that may not be UTF-8.
#include "util/ControlCharacters.h"

#include <utf8.h>

namespace {
// How shown text carries a piece of text: as it is, or escaped byte by byte.
enum class PieceKind { Plain, Control, Stray };

// Walks text as pieces: a byte outside well-formed UTF-8 (utfcpp's judgement: overlong forms,
// surrogates, code points above U+10FFFF and cut sequences are none) is a stray piece of its own; inside
// it, a C0 byte or DEL is a control, and so is a C1 character, which is 0xc2 followed by 0x80-0x9f (0xc2
// only ever leads a character there); every other byte is plain. visit(at, length, kind) returns false
// to stop the walk.
template <typename Visit>
void WalkPieces(std::string_view text, Visit visit) {
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    const char* const invalid = utf8::find_invalid(at, end);
    for (; at < invalid; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      if (byte == 0xc2 && static_cast<unsigned char>(at[1]) <= 0x9f) {
        if (!visit(at, 2, PieceKind::Control)) return;
        ++at;
      } else if (!visit(at, 1, byte < 0x20 || byte == 0x7f ? PieceKind::Control : PieceKind::Plain)) {
        return;
      }
    }
    if (at < end && !visit(at++, 1, PieceKind::Stray)) return;
  }
}
}  // namespace

std::string EscapeControlBytes(std::string_view line) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(line.size());
  WalkPieces(line, [&escaped](const char* at, std::size_t length, PieceKind kind) {
    // Every byte of a piece on its own: a C1 character gives two, U+009B is "\xc2\x9b".
    for (std::size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(at[i]);
      if (kind == PieceKind::Plain) {
        escaped += char(byte);
        continue;
      }
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 15];
    }
    return true;
  });
  return escaped;
}

std::string ShownName(std::string_view name) {
  return HoldsControlCharacter(name) ? EscapeControlBytes(name) : std::string(name);
}

bool HoldsControlCharacter(std::string_view text) {
  bool holds = false;
  WalkPieces(text, [&holds](const char* at, std::size_t, PieceKind kind) {
    // A stray 0x80-0x9f is a C1 control to a terminal that reads bytes as Latin-1.
    holds = kind == PieceKind::Control || (kind == PieceKind::Stray && static_cast<unsigned char>(*at) <= 0x9f);
    return !holds;
  });
  return holds;
}
