// Lines of the German cell info text: the 256-byte line writer every store uses for its own lines.
#pragma once

#include <cstddef>
#include <string>

namespace tn {

// Bytes one info line may take, its terminator included; longer lines are cut.
inline constexpr std::size_t kInfoLineBuffer = 256;

// The length of the longest start of text (at most maxBytes long) that ends on a whole UTF-8 character.
std::size_t Utf8CutLength(const std::string& text, std::size_t maxBytes);

// Formats one line, cuts it to 255 bytes on a character boundary and appends it and "\n".
void AppendInfoLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tn
