// Breaking a line of label text into lines that fit a width in pixels.
#pragma once

#include <string>
#include <vector>

struct _TTF_Font;

// The UTF-8 line as lines no wider than width pixels in the font: broken at blanks, and inside a word
// only where that word alone is wider. The blank at a break is dropped; every other byte is kept, in
// order. A line that fits comes back whole; every line holds at least one character.
std::vector<std::string> WrapLine(_TTF_Font* font, const std::string& line, int width);
