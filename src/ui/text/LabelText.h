// Text encodings of the labels: German texts in Latin-1 and UTF-8, and the built-in font.
#pragma once

#include <cstdint>
#include <string>

struct _TTF_Font;

// Byte by byte: ASCII copied, a two-byte UTF-8 sequence below 256 becomes its Latin-1 byte, anything
// else one "?" that also swallows the continuation bytes after it.
std::string Utf8ToLatin1(const std::string& text);
// Every byte as its own code point.
std::string Latin1ToUtf8(const std::string& text);
// The text as the labels render it: unchanged when valid UTF-8, else read as Latin-1.
std::string LabelUtf8(const std::string& text);

// Opens a font in bold at the point size: the built-in one, or the console font file, which falls
// back to the built-in font when the file is missing. Null for any other source or on failure.
_TTF_Font* OpenLabelFont(int32_t fontSource, int32_t pointSize);
