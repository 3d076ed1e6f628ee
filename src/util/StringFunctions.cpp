// Number parsing and formatting, case, replace, trim and byte scaling for the program's own code.
#include "util/StringFunctions.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {
// Streams in the classic locale, so numbers use a dot whatever the environment says.
std::ostringstream classicOut() {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  return out;
}

// The classic locale also keeps digit grouping out, so 1000000 stays seven plain digits.
template <typename Value>
std::string streamed(const Value& value) {
  std::ostringstream out = classicOut();
  out << value;
  return out.str();
}
}  // namespace

// The C-text forms read a null text as an empty one.
int StringToInt(const char* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0; }
// Reading stops at the first 0 character, since only the C text is passed on.
int StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
int32_t StringToLong(const char* text) { return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0; }
int32_t StringToLong(const std::string& text) { return StringToLong(text.c_str()); }
int32_t StringToLongAnyBase(const char* text) {
  // With base 0, "0x1F" gives 31, "017" gives 15 and "17" gives 17.
  return text ? static_cast<int32_t>(std::strtol(text, nullptr, 0)) : 0;
}
int32_t StringToLongAnyBase(const std::string& text) { return StringToLongAnyBase(text.c_str()); }

double StringToDouble(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  // "2.5 kg" gives 2.5; "abc" fails and gives 0, as does a number too large for a double, such as
  // "1e999".
  if (!(in >> value)) return 0.0;
  return value;
}
double StringToDouble(const char* text) { return text ? StringToDouble(std::string(text)) : 0.0; }

std::string FormatText(const char* format, va_list args) {
  va_list counting;
  // Each vsnprintf uses up its argument list, so the measuring pass runs on a copy and args stays
  // fresh for the writing pass.
  va_copy(counting, args);
  const int length = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  if (length < 0) return {};
  // One byte more than the length, for the terminating 0 that vsnprintf writes; the resize below
  // drops it.
  std::string text(std::size_t(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(std::size_t(length));
  return text;
}

std::string DoubleToString(double value, int decimals) {
  std::ostringstream out = classicOut();
  // 1234567.0 with 0 decimals gives "1.23457e+06"; 3.14159 with 2 gives "3.14".
  if (decimals > 0) out << std::fixed << std::setprecision(decimals);
  out << value;
  return out.str();
}

std::string IntToString(int value) { return streamed(value); }
std::string LongToString(int32_t value) { return streamed(value); }
std::string UIntToString(unsigned value) { return streamed(value); }
std::string Int64ToString(int64_t value) { return streamed(value); }
std::string PointerToString(const void* pointer) { return streamed(pointer); }

std::string IntToHex(int value, int width) {
  std::ostringstream out = classicOut();
  out << std::hex;
  if (width != 0) out << std::setw(width) << std::setfill('0');
  // A negative value prints as its unsigned bit pattern, so -1 gives "ffffffff". The width is a
  // minimum: 255 with width 4 gives "00ff", while 4096 with width 2 stays "1000".
  out << value;
  return out.str();
}

void ToLowerInPlace(std::string& text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which bytes above 127 would be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void ToUpperInPlace(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char* CopyToCString(const char* data, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  // memcpy must not get a null pointer even for no bytes, so the test lets data be null when
  // length is 0.
  if (length > 0) std::memcpy(copy, data, length);
  copy[length] = '\0';
  return copy;
}

std::string ReplaceAll(std::string subject, const std::string& from, const std::string& to) {
  // An empty text is found at every position, so the loop below would never end.
  if (from.empty()) return subject;
  // Going on behind the inserted text lets "a" become "aa" without looping: "aba" gives "aabaa".
  for (size_t at = subject.find(from); at != std::string::npos; at = subject.find(from, at + to.size())) {
    subject.replace(at, from.size(), to);
  }
  return subject;
}

std::string Trim(const std::string& text, const std::string& chars) {
  size_t first = text.find_first_not_of(chars);
  if (first == std::string::npos) return {};
  // Always finds something, because a character outside chars was found above.
  size_t last = text.find_last_not_of(chars);
  return text.substr(first, last - first + 1);
}

// 1048576 with unit 2 gives 1.0, and so does 1000000 with unit 102.
double ScaleBytes(int64_t value, int unit) {
  if (unit <= 100) return static_cast<double>(value) / std::pow(1024.0, unit);
  return static_cast<double>(value) / std::pow(1000.0, unit - 100);
}
