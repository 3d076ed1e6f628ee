// Packing, unpacking and parsing of 24-bit RGB colours.
#include "util/HexColour.h"

#include <cstdint>

#include "util/CorvanText.h"

int RgbPack(int r, int g, int b) {
  return static_cast<uint8_t>(r) << 16 | static_cast<uint8_t>(g) << 8 | static_cast<uint8_t>(b);
}

int RgbUnpack(int colour, int* r, int* g, int* b) {
  *r = (colour >> 16) & 0xff;
  *g = (colour >> 8) & 0xff;
  *b = colour & 0xff;
  return 1;
}

bool IsHexColour(const std::string& text) {
  bool shape = (text.size() == 7 && text[0] == '#') || (text.size() == 6 && text[0] != '#');
  return shape && text.find_first_not_of("#0123456789abcdefABCDEF") == std::string::npos;
}

int ParseHexByte(const std::string& text, int* out) {
  uint32_t value = 0;
  int status = CorvanParseHex(text.c_str(), &value);
  // The parser leaves its result alone for an empty or too long text; so does this.
  if (!text.empty() && status != CorvanHexTooLong) *out = static_cast<int>(value);
  return status;
}

bool ParseHexColour(const std::string& text, int* r, int* g, int* b) {
  if (!IsHexColour(text)) return false;
  std::string digits = text[0] == '#' ? text.substr(1) : text;
  int* components[] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    if (ParseHexByte(digits.substr(2 * i, 2), components[i]) != CorvanHexOk) return false;
  }
  return true;
}
