// The screenplay format: step table, word splitting, and the readers of numbers, buttons and keys.
#include "screenplay/Screenplay.h"

#include <SDL_keyboard.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

// Holds the vocabulary of screenplays and turns their words into values. The table is read by word
// when a line is parsed, and by position when DemoStepWord uses a kind as index, so it needs one
// row per kind in the enum's order. The readers return false and leave their outputs untouched
// when a word does not fit. Both the check on load and the playing of a step use them, so the two
// agree on what is valid.
const DemoStepEntry kDemoStepTable[17] = {
    {"scene", DemoStepKind::Scene, 1, 1},          {"wait", DemoStepKind::Wait, 1, 1},
    {"move", DemoStepKind::Move, 2, 3},            {"move_tile", DemoStepKind::MoveTile, 2, 3},
    {"move_tool", DemoStepKind::MoveTool, 1, 2},   {"move_menu", DemoStepKind::MoveMenu, 1, 2},
    {"mouse_speed", DemoStepKind::MouseSpeed, 1, 1}, {"click", DemoStepKind::Click, 0, 1},
    {"mouse_down", DemoStepKind::MouseDown, 0, 1}, {"mouse_up", DemoStepKind::MouseUp, 0, 1},
    {"wheel", DemoStepKind::Wheel, 1, 1},          {"key", DemoStepKind::Key, 1, 1},
    {"type", DemoStepKind::Type, 1, 1},            {"cmd", DemoStepKind::Cmd, 1, 1},
    {"camera", DemoStepKind::Camera, 2, 3},        {"zoom", DemoStepKind::Zoom, 1, 1},
    {"finish", DemoStepKind::Finish, 0, 0},
};

const DemoStepEntry* FindDemoStepEntry(const std::string& word) {
  for (const DemoStepEntry& entry : kDemoStepTable)
    if (word == entry.word) return &entry;
  return nullptr;
}

const char* DemoStepWord(DemoStepKind kind) { return kDemoStepTable[static_cast<int>(kind)].word; }

// Quotes are not put back, so an argument with blanks looks like several words in the text.
std::string DemoStepText(const DemoStep& step) {
  std::string text = DemoStepWord(step.kind);
  for (const std::string& arg : step.args) text += " " + arg;
  return text;
}

bool ParseDemoNumber(const std::string& word, double* value) {
  if (word.empty()) return false;
  std::istringstream in(word);
  // Keeps the dot as decimal sign, whatever global locale the program has set.
  in.imbue(std::locale::classic());
  double number = 0.0;
  // Leading blanks are skipped as stream input does; anything after the number is refused.
  in >> number;
  // The number must reach the end of the word: "1.5" leaves nothing to peek at, while "1.5s" is
  // refused.
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
  if (!std::isfinite(number) || number < 0.0) return false;
  *value = number;
  return true;
}

bool ParseDemoInteger(const std::string& word, int32_t* value) {
  if (word.empty()) return false;
  // strtol reports overflow through errno but never resets it, so an older ERANGE would otherwise
  // be blamed on this word.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(word.c_str(), &end, 10);
  // end still at the start means that no digits were found; in "12px" it stops at the p.
  if (end == word.c_str() || *end != '\0') return false;
  // Coordinates and wheel steps are 32-bit; a larger number would wrap when played.
  if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

bool ParseMouseButton(const std::vector<std::string>& args, uint8_t* button) {
  if (args.empty() || args[0] == "left") *button = 1;
  else if (args[0] == "middle") *button = 2;
  else if (args[0] == "right") *button = 3;
  else return false;
  return true;
}

bool ParseKeyName(const std::string& word, SDL_Keycode* key, uint16_t* modifiers) {
  uint16_t mods = KMOD_NONE;
  std::string rest = word;
  for (;;) {
    const std::size_t plus = rest.find('+');
    // A plus at the very end is the key, not a separator: "ctrl++" gives Ctrl and the key "+", and
    // "+" alone has no modifier.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string prefix = rest.substr(0, plus);
    if (prefix == "ctrl") mods |= KMOD_LCTRL;
    else if (prefix == "shift") mods |= KMOD_LSHIFT;
    else if (prefix == "alt") mods |= KMOD_LALT;
    else return false;
    rest = rest.substr(plus + 1);
  }
  const SDL_Keycode found = SDL_GetKeyFromName(rest.c_str());
  if (found == SDLK_UNKNOWN) return false;
  *key = found;
  *modifiers = mods;
  return true;
}

std::optional<std::vector<std::string>> SplitScreenplayWords(const std::string& line) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    std::string word;
    // A quote opens quoted text only at the start of a word: ab"c d" splits into ab"c and d".
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        // An escaped quote must be caught before the plain copy below, or the next round would
        // take it for the closing one. Other backslashes are kept as written.
        if (c == '\\' && i + 1 < n && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else if (c == '\\' && i + 1 < n && line[i + 1] == '\\') {
          // Both backslashes stay; the second one escapes nothing.
          word += "\\\\";
          i += 2;
        } else {
          word += c;
          ++i;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (i < n && !isBlank(line[i])) word += line[i++];
    }
    // A word is stored even when empty, so "" counts as an argument.
    words.push_back(std::move(word));
  }
  return words;
}
