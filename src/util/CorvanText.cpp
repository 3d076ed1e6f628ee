// ROT13, case changes and hex parsing of the in-house library.
#include "util/CorvanText.h"

#include <cctype>
#include <cstring>

namespace {
// Changes C strings in place and parses hex numbers. mapInPlace walks to the terminating 0 and
// passes each byte to a mapping, either ROT13 or a case change; CorvanCapitalize has its own loop
// because it must remember whether a word is starting. CorvanParseHex relies on -1 from the digit
// lookup to detect a bad character.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename Mapping>
int mapInPlace(char* text, Mapping mapping) {
  if (!text) return 0;
  for (; *text; ++text) *text = static_cast<char>(mapping(static_cast<unsigned char>(*text)));
  return 1;
}
}  // namespace

int CorvanRot13Char(int c) {
  if ((c >= 'A' && c <= 'M') || (c >= 'a' && c <= 'm')) return c + 13;
  if ((c >= 'N' && c <= 'Z') || (c >= 'n' && c <= 'z')) return c - 13;
  return c;
}

int CorvanRot13(char* text) {
  mapInPlace(text, CorvanRot13Char);
  return 1;
}

int CorvanRot13Stream(FILE* in, FILE* out) {
  // c stays an int so that EOF differs from byte 255, which is tested separately.
  for (int c = std::fgetc(in); c != EOF && c != 0 && c != 255; c = std::fgetc(in))
    std::fputc(CorvanRot13Char(c), out);
  return 1;
}

int CorvanToLower(char* text) { return mapInPlace(text, [](int c) { return std::tolower(c); }); }

int CorvanToUpper(char* text) { return mapInPlace(text, [](int c) { return std::toupper(c); }); }

int CorvanCapitalize(char* text) {
  if (!text) return 0;
  bool wordStart = true;
  for (; *text; ++text) {
    int c = static_cast<unsigned char>(*text);
    *text = static_cast<char>(wordStart ? std::toupper(c) : std::tolower(c));
    wordStart = c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }
  return 1;
}

int CorvanParseHex(const char* text, uint32_t* out) {
  if (!text) return CorvanHexNotADigit;
  size_t length = std::strlen(text);
  if (length == 0) return CorvanHexOk;
  // A bare "0x" is not longer than 2, so its "x" is read as a digit and rejected.
  if (length > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
    length -= 2;
  }
  // More than 8 digits do not fit into 32 bits, prefix or not.
  if (length > 8) return CorvanHexTooLong;
  *out = 0;
  uint32_t weight = 1;
  // Goes from the last digit to the first while weight grows 1, 16, 256: "1F" gives 15 + 16 = 31.
  for (size_t i = length; i-- > 0; weight <<= 4) {
    int digit = hexDigitValue(text[i]);
    if (digit < 0) return CorvanHexNotADigit;
    *out += static_cast<uint32_t>(digit) * weight;
  }
  return CorvanHexOk;
}
