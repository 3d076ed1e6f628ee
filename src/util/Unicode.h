// Validating conversion between UTF-8 and UTF-16 (utfcpp); invalid input throws utfcpp's errors.
#pragma once

#include <string>

// Surrogate pairs combined; a lone surrogate throws utf8::invalid_utf16 naming the unit.
std::string Utf16ToUtf8(const std::u16string& text);
// Code points above 0xFFFF become surrogate pairs; throws utf8::invalid_utf8, utf8::not_enough_room
// (a sequence cut off at the end) or utf8::invalid_code_point (an encoded surrogate).
std::u16string Utf8ToUtf16(const std::string& text);
