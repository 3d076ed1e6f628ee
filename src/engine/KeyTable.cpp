// Finding the key table's row for a key event, and the help lines made of its pieces.
#include "engine/KeyTable.h"

#include <bit>

namespace {
// Matches key events against the table in two separate searches, one among the Ctrl rows and one
// among the others, and joins the same rows' help pieces into lines.
uint8_t HeldKeyModifiers(uint16_t mod) {
  return uint8_t(((mod & KMOD_CTRL) ? KeyCtrl : KeyPlain) | ((mod & KMOD_LSHIFT) ? KeyLeftShift : KeyPlain));
}

bool KeyMatches(const KeyBinding& row, const SDL_Keysym& key) {
  if (row.key == SDLK_UNKNOWN || !row.action) return false;
  // The place mark is part of both codes, so a marked row compares scancodes and ignores the
  // layout's symbol.
  if (row.key & KeyPlaceMark) return row.key == KeyAtPlace(key.scancode);
  return row.key == key.sym;
}
}  // namespace

const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, const SDL_Keysym& key, bool ctrlRows) {
  const uint8_t held = HeldKeyModifiers(key.mod);
  const KeyBinding* best = nullptr;
  for (const KeyBinding& row : table) {
    // Extra held modifiers do not exclude a row.
    if (((row.modifiers & KeyCtrl) != 0) != ctrlRows || (row.modifiers & held) != row.modifiers) continue;
    if (!KeyMatches(row, key)) continue;
    // With left Shift held, a left Shift row beats a plain one; on a tie the earlier row stays.
    if (!best || std::popcount(row.modifiers) > std::popcount(best->modifiers)) best = &row;
  }
  return best;
}

std::vector<std::string> KeyHelpLines(std::span<const KeyBinding> table) {
  std::vector<std::string> lines;
  std::string line;
  for (const KeyBinding& row : table) {
    line += row.help;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  // Keeps a last line whose final piece has no line break.
  if (!line.empty()) lines.push_back(line);
  return lines;
}
