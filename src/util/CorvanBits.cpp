// Bit strings, hex texts and the hex dump of the in-house library.
#include "util/CorvanBits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Turns integers and byte blocks into bit strings and hex texts, and swaps, tests or unpacks bits
// in 16- and 32-bit values. The bit-string functions write into the caller's buffer: writeBits and
// appendSeparator each return the position after their output, where the next piece goes. The hex
// texts grow in a std::string and leave through toMalloc, so the caller gets a block to release
// with free. No state is kept between calls.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the low `count` bits of value, highest first; returns the position after them.
char* writeBits(uint32_t value, int count, char* out) {
  for (int bit = count - 1; bit >= 0; --bit) *out++ = (value >> bit) & 1u ? '1' : '0';
  return out;
}

// A null separator adds nothing. The terminator is not copied, so the caller has to write the
// final 0 itself.
char* appendSeparator(char* out, const char* separator) {
  if (!separator) return out;
  size_t length = std::strlen(separator);
  std::memcpy(out, separator, length);
  return out + length;
}

void appendHex(std::string& text, uint8_t byte) {
  text += kHexDigits[byte >> 4];
  text += kHexDigits[byte & 0x0f];
}

char printable(uint8_t byte) { return byte < 32 || byte >= 128 ? '.' : static_cast<char>(byte); }

// Copies size() + 1 bytes so the terminator goes along; an empty text becomes a one-byte block
// holding 0. The result is null when malloc fails.
char* toMalloc(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
}  // namespace

int CorvanNibbleToBits(unsigned value, char* out) {
  *writeBits(value, 4, out) = '\0';
  return 1;
}

int CorvanByteToBits(unsigned value, char* out) {
  *writeBits(value, 8, out) = '\0';
  return 1;
}

// 0x1234 with separator "_" gives "00010010_00110100". Bits above the low 16 are dropped, because
// writeBits reads only 8 bits of each part.
int CorvanWordToBits(unsigned value, char* out, const char* separator) {
  out = writeBits(value >> 8, 8, out);
  out = appendSeparator(out, separator);
  *writeBits(value, 8, out) = '\0';
  return 1;
}

int CorvanDwordToBits(uint32_t value, char* out, const char* separator) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out = writeBits(value >> shift, 8, out);
    if (shift > 0) out = appendSeparator(out, separator);
  }
  *out = '\0';
  return 1;
}

int CorvanByteToHex(unsigned value, char* out) {
  out[0] = kHexDigits[(value >> 4) & 0x0f];
  out[1] = kHexDigits[value & 0x0f];
  return 1;
}

char* CorvanHexSpaced(const uint8_t* data, size_t length) {
  if (!data) return nullptr;
  std::string text;
  text.reserve(length * 3);
  for (size_t i = 0; i < length; ++i) {
    appendHex(text, data[i]);
    text += ' ';
  }
  return toMalloc(text);
}

char* CorvanHexPlain(const uint8_t* data, size_t length) {
  if (!data) return nullptr;
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) appendHex(text, data[i]);
  return toMalloc(text);
}

char* CorvanHexLines(const uint8_t* data, size_t length) {
  if (!data) return nullptr;
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    appendHex(text, data[i]);
    text += ' ';
    if ((i + 1) % 8 == 0) text += ' ';
    if ((i + 1) % 16 == 0) text += '\n';
  }
  return toMalloc(text);
}

char* CorvanHexDump(const uint8_t* data, size_t length) {
  if (!data) return nullptr;
  std::string text;
  std::string column;
  for (size_t i = 0; i < length; ++i) {
    size_t inLine = i % 16;
    if (inLine == 0) {
      char offset[24];
      // The offset has at least 8 digits and grows when needed: 16 digits of a 64-bit size_t, the
      // blank and the terminator take 18 bytes.
      std::snprintf(offset, sizeof offset, "%08zx ", i);
      text += offset;
      column.clear();
    }
    appendHex(text, data[i]);
    text += ' ';
    if (inLine == 7 || inLine == 15) text += ' ';
    column += printable(data[i]);
    if (inLine == 15) text += column + '\n';
  }
  size_t rest = length % 16;
  // A full line has 16 * 3 + 2 = 50 characters before its character column. For rest = 4, 12 are
  // written and 12 * 3 + 2 = 38 blanks follow; from rest = 8 on, the first group's extra blank is
  // already there, so one fewer is added.
  if (rest > 0) {
    // Pad the missing bytes so the character column lines up with the full lines above.
    text.append((16 - rest) * 3 + (rest <= 7 ? 2 : 1), ' ');
    text += column;
  }
  return toMalloc(text);
}

void CorvanSwap16(uint16_t* value) { *value = static_cast<uint16_t>((*value >> 8) | (*value << 8)); }

uint32_t CorvanSwap32(uint32_t* value) {
  uint32_t v = *value;
  *value = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  return *value;
}

int CorvanHasBits(uint32_t value, uint32_t mask) { return (value & mask) == mask ? 1 : 0; }

int CorvanIsSyncSafe(uint32_t value) { return (value & 0x80808080u) == 0 ? 1 : 0; }

// Joins the low 7 bits of the four bytes into a 28-bit number: 0x00000201 gives 2 * 128 + 1 = 257.
// A value with a top bit set gives 0, the same result as a real 0.
uint32_t CorvanSyncSafeValue(uint32_t value) {
  if (!CorvanIsSyncSafe(value)) return 0;
  return (value & 0x7fu) | ((value >> 8) & 0x7fu) << 7 | ((value >> 16) & 0x7fu) << 14 |
         ((value >> 24) & 0x7fu) << 21;
}
