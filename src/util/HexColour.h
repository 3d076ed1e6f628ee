// 24-bit RGB colours as 0xRRGGBB and as "#rrggbb" texts.
#pragma once

#include <string>

int RgbPack(int r, int g, int b);  // each component taken as an unsigned byte
int RgbUnpack(int colour, int* r, int* g, int* b);  // returns 1
// 7 characters starting with "#", or 6 without; every character one of "#0-9a-fA-F".
bool IsHexColour(const std::string& text);
// CorvanParseHex of the text into out; returns its status (1 ok, 2 too long, 4 not a hex digit).
int ParseHexByte(const std::string& text, int* out);
// Parses the three pairs into r, g, b in this order; stops at the first pair that fails.
bool ParseHexColour(const std::string& text, int* r, int* g, int* b);
