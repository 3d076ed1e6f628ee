// In-house text transforms: ROT13, case changes in place, hex number parsing.
#pragma once

#include <cstdint>
#include <cstdio>

int CorvanRot13Char(int c);
int CorvanRot13(char* text);  // in place; returns 1
// Copies `in` to `out` as ROT13 until the end of `in` or a byte 0 or 255. Returns 1.
int CorvanRot13Stream(FILE* in, FILE* out);
// In place with the C library's case mapping; 0 for a null text, else 1.
int CorvanToLower(char* text);
int CorvanToUpper(char* text);
// Upper case at the start and after blank, tab, CR or LF; lower case everywhere else.
int CorvanCapitalize(char* text);

// Status of CorvanParseHex.
enum CorvanParseHexStatus { CorvanHexOk = 1, CorvanHexTooLong = 2, CorvanHexNotADigit = 4 };
// Parses up to 8 hex digits, with an optional "0x"/"0X" prefix when the text is longer than 2
// characters. An empty text leaves out unchanged. On a bad digit out holds the digits to its right.
int CorvanParseHex(const char* text, uint32_t* out);
