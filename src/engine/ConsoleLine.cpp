// Console input line editing on UTF-8 bytes.
#include "engine/ConsoleLine.h"

namespace {
bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }
constexpr int kMaxSequenceBytes = 4;

// Bytes of the character a lead byte starts; 1 for ASCII and for bytes that start no character.
int SequenceLength(unsigned char lead) {
  if (lead >= 0xF0u && lead <= 0xF7u) return 4;
  if (lead >= 0xE0u) return lead <= 0xEFu ? 3 : 1;
  if (lead >= 0xC0u) return 2;
  return 1;
}
}  // namespace

void RemoveLastCharacter(std::string& line) {
  if (line.empty()) return;
  // A character is a lead byte and as many continuation bytes as it announces; anything else is no
  // valid UTF-8, and then only the last byte goes.
  size_t start = line.size() - 1;
  int continuation = 0;
  while (start > 0 && continuation < kMaxSequenceBytes - 1 && IsContinuationByte(static_cast<unsigned char>(line[start]))) {
    --start;
    ++continuation;
  }
  const unsigned char lead = static_cast<unsigned char>(line[start]);
  if (continuation == 0 || SequenceLength(lead) != continuation + 1) start = line.size() - 1;
  line.erase(start);
}

std::string WithoutLeadingCarets(const std::string& text) {
  const size_t first = text.find_first_not_of("^`");
  return first == std::string::npos ? std::string() : text.substr(first);
}
