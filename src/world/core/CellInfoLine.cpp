// The info line writer: one formatted line, cut on a UTF-8 character boundary.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "world/core/CellInfoLine.h"

namespace tn {

std::size_t Utf8CutLength(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t cut = maxBytes;
  // Step back over continuation bytes: the cut then falls before the lead byte of a split character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

void AppendInfoLine(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char line[kInfoLineBuffer];
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string text;
  if (length >= int(sizeof line)) {
    // Formatted in full once more, so the cut can see where the character at the limit begins.
    std::vector<char> whole(std::size_t(length) + 1);
    std::vsnprintf(whole.data(), whole.size(), format, again);
    text.assign(whole.data(), std::size_t(length));
  } else if (length > 0) {
    text.assign(line, std::size_t(length));
  }
  va_end(again);
  out.append(text, 0, Utf8CutLength(text, kInfoLineBuffer - 1));
  out += '\n';
}

}  // namespace tn
