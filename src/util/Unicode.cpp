// UTF-8 and UTF-16 conversions through utfcpp's checked functions.
#include "util/Unicode.h"

#include <iterator>
#include <utf8cpp/utf8.h>

// Converts strictly both ways, appending to a growing result; malformed input makes utfcpp throw,
// so callers get a whole text or an exception.
std::string Utf16ToUtf8(const std::u16string& text) {
  std::string result;
  utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
  return result;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string result;
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
  return result;
}
