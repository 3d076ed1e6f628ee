// Word wrapping for labels, measured with the font that renders the text.
#include "ui/text/TextWrap.h"

#include <SDL_ttf.h>

namespace {
bool FitsWidth(TTF_Font* font, const std::string& text, int width) {
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= width;
}

// Byte length of the longest run of whole characters at the start of word that fits (at least one
// character, so that every line makes progress).
std::size_t FittingPrefix(TTF_Font* font, const std::string& word, int width) {
  std::vector<std::size_t> ends;  // byte offset after each character
  for (std::size_t i = 1; i <= word.size(); ++i)
    if (i == word.size() || (static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) ends.push_back(i);
  std::size_t low = 0, high = ends.size() - 1;  // ends[low] is known to be taken
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (FitsWidth(font, word.substr(0, ends[middle]), width)) low = middle;
    else high = middle - 1;
  }
  return ends[low];
}
}  // namespace

std::vector<std::string> WrapLine(TTF_Font* font, const std::string& line, int width) {
  if (FitsWidth(font, line, width)) return {line};
  std::vector<std::string> lines;
  std::string current;
  bool started = false;  // current holds the line's first word (which may be empty)
  std::size_t at = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', at);
    const std::string word = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    std::string candidate = started ? current + " " + word : word;
    if (FitsWidth(font, candidate, width)) {
      current = std::move(candidate);
    } else {
      if (started) lines.push_back(current);
      current = word;
      while (!current.empty() && !FitsWidth(font, current, width)) {
        const std::size_t cut = FittingPrefix(font, current, width);
        lines.push_back(current.substr(0, cut));
        current.erase(0, cut);
      }
    }
    started = true;
    if (blank == std::string::npos) break;
    at = blank + 1;
  }
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}
