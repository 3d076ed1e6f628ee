// Numbers to and from text, printf formatting, case, search-and-replace, trimming and byte scaling on std::string.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// Numbers from text: no error reporting; invalid text gives 0 or the value of its valid prefix.
int StringToInt(const std::string& text);
int StringToInt(const char* text);
int32_t StringToLong(const std::string& text);
int32_t StringToLong(const char* text);
// Base from the text: "0x" hexadecimal, a leading 0 octal, else decimal.
int32_t StringToLongAnyBase(const std::string& text);
int32_t StringToLongAnyBase(const char* text);
double StringToDouble(const std::string& text);
double StringToDouble(const char* text);

// printf-formatted text of any length (vsnprintf); empty when the format fails. args is used up.
std::string FormatText(const char* format, va_list args);

// Text from numbers, in the classic locale. decimals 0: six significant digits, the shorter of
// fixed and exponent notation; above 0: fixed notation with that many decimals.
std::string DoubleToString(double value, int decimals);
std::string IntToString(int value);
std::string LongToString(int32_t value);
std::string UIntToString(unsigned value);
std::string Int64ToString(int64_t value);
std::string PointerToString(const void* pointer);
// Lower-case hex without prefix, padded with "0" to width when width is not 0.
std::string IntToHex(int value, int width);

void ToLowerInPlace(std::string& text);
void ToUpperInPlace(std::string& text);
// A malloc'ed copy of length bytes plus a terminating 0; the caller frees it.
char* CopyToCString(const char* data, size_t length);
// Every occurrence of from replaced by to; inserted text is not searched again.
std::string ReplaceAll(std::string subject, const std::string& from, const std::string& to);
// From the first to the last character not in chars; empty when all are in chars.
std::string Trim(const std::string& text, const std::string& chars);
// unit up to 100: value / 1024^unit; above 100: value / 1000^(unit - 100).
double ScaleBytes(int64_t value, int unit);
