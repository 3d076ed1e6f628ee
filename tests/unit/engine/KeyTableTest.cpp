// The key table: which row a key event finds, the help made of its pieces, and no row hidden by another.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/KeyTable.h"

namespace {

// Looks key events up in a small table and compares the index of the row found, joins the same
// table's help pieces into lines, and then walks the program's own table, building for each row
// with a key the event that must find it. The action here does nothing; it only gives rows a
// non-null pointer.
void NoAction(TarnvelEngine&, const SDL_KeyboardEvent&) {}

// Row order matters: the expected indices count from the first row, and the help text is joined in
// this order, so a row inserted in the middle shifts both.
const KeyBinding kRows[] = {
    {SDLK_F1, KeyPlain, NoAction, "F1..one  "},
    {SDLK_F1, KeyLeftShift, NoAction, ""},
    {SDLK_UNKNOWN, KeyPlain, nullptr, "wheel..zoom\n"},
    {SDLK_1, KeyCtrl, NoAction, "Ctrl 1..layer\n"},
    {KeyAtPlace(SDL_SCANCODE_GRAVE), KeyPlain, NoAction, "last"},
};

SDL_Keysym Keysym(SDL_Keycode sym, uint16_t mod, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  key.scancode = scancode;
  return key;
}

struct FindCase {
  const char* name;
  SDL_Keysym key;
  // Ctrl held with F1 finds row 0 when this is false and nothing when it is true.
  bool ctrlRows;
  int row;  // index into kRows, -1 for none
};

TEST(KeyTable, AKeyFindsTheRowNeedingTheMostOfItsHeldModifiers) {
  const FindCase cases[] = {
      {"F1", Keysym(SDLK_F1, KMOD_NONE), false, 0},
      {"left Shift F1", Keysym(SDLK_F1, KMOD_LSHIFT), false, 1},
      {"right Shift F1 is plain", Keysym(SDLK_F1, KMOD_RSHIFT), false, 0},
      {"Ctrl F1 among plain rows", Keysym(SDLK_F1, KMOD_LCTRL), false, 0},
      {"Ctrl F1 among Ctrl rows", Keysym(SDLK_F1, KMOD_LCTRL), true, -1},
      {"right Ctrl 1", Keysym(SDLK_1, KMOD_RCTRL), true, 3},
      {"1 without Ctrl", Keysym(SDLK_1, KMOD_NONE), false, -1},
      {"the grave key's place, any symbol", Keysym(SDLK_CARET, KMOD_NONE, SDL_SCANCODE_GRAVE), false, 4},
      {"the grave symbol elsewhere", Keysym(SDLK_BACKQUOTE, KMOD_NONE, SDL_SCANCODE_A), false, -1},
      {"no key is no help row", Keysym(SDLK_UNKNOWN, KMOD_NONE), false, -1},
  };
  for (const FindCase& c : cases) {
    const KeyBinding* found = FindKeyBinding(kRows, c.key, c.ctrlRows);
    // Subtracting the array's start turns the pointer into an index; null becomes -1.
    EXPECT_EQ(found ? int(found - kRows) : -1, c.row) << c.name;
  }
}

TEST(KeyTable, HelpLinesJoinThePiecesInTableOrder) {
  // Only a newline in a piece ends a line, so the first three rows form one; "last" has none and
  // still becomes a line.
  EXPECT_EQ(KeyHelpLines(kRows), (std::vector<std::string>{"F1..one  wheel..zoom", "Ctrl 1..layer", "last"}));
}

TEST(KeyTable, EveryRowOfTheProgramCanBeReachedAndHelpOnlyRowsHaveText) {
  std::set<std::pair<SDL_Keycode, uint8_t>> seen;
  for (const KeyBinding& row : ProgramKeyTable()) {
    // Help-only rows share this key, so they leave before the duplicate check.
    if (row.key == SDLK_UNKNOWN) {
      EXPECT_EQ(row.action, nullptr);
      EXPECT_STRNE(row.help, "");
      continue;
    }
    EXPECT_NE(row.action, nullptr) << row.key;
    EXPECT_TRUE(seen.insert({row.key, row.modifiers}).second) << "a second row for key " << row.key;
    SDL_Keysym key = Keysym(row.key, (row.modifiers & KeyCtrl ? KMOD_LCTRL : 0) |
                                         (row.modifiers & KeyLeftShift ? KMOD_LSHIFT : 0));
    // Place rows are matched by scancode, which is what remains once the mark is cleared.
    if (row.key & KeyPlaceMark) key.scancode = SDL_Scancode(row.key & ~KeyPlaceMark);
    // Compares addresses, so finding a different row fails even if it looks alike.
    EXPECT_EQ(FindKeyBinding(ProgramKeyTable(), key, (row.modifiers & KeyCtrl) != 0), &row) << row.key;
  }
}

}  // namespace
