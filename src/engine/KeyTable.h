// The keyboard as one table: each row a key, the modifiers it needs, what it does and its help text.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TarnvelEngine;

// Modifiers a row needs held (Ctrl: either Ctrl key; LeftShift: the left Shift key).
enum KeyModifiers : uint8_t { KeyPlain = 0, KeyCtrl = 1, KeyLeftShift = 2 };

// A key matched by its place on the keyboard (its scancode) whatever symbol the layout gives it. SDL's
// key codes are characters or scancodes with bit 30 set; bit 29 is free to mark this.
inline constexpr SDL_Keycode KeyPlaceMark = 1 << 29;
constexpr SDL_Keycode KeyAtPlace(SDL_Scancode place) { return SDL_Keycode(place) | KeyPlaceMark; }

struct KeyBinding {
  // The key symbol or KeyAtPlace; SDLK_UNKNOWN for a help-only row (mouse actions and console hints).
  SDL_Keycode key = SDLK_UNKNOWN;
  uint8_t modifiers = KeyPlain;
  void (*action)(TarnvelEngine& engine, const SDL_KeyboardEvent& event) = nullptr;
  // This row's piece of "help key"; a piece ending in '\n' ends a help line. Pieces follow table order.
  const char* help = "";
  // The key's handling ends with this row (no plain row runs after a Ctrl row that stops).
  bool stops = false;
};

// The row for the key event: with ctrlRows, among the rows that need Ctrl; otherwise among the others,
// the one needing the most of the held modifiers. Null when no row takes the key.
const KeyBinding* FindKeyBinding(std::span<const KeyBinding> table, const SDL_Keysym& key, bool ctrlRows);

// The lines of "help key", made of the table's help pieces.
std::vector<std::string> KeyHelpLines(std::span<const KeyBinding> table);

// The program's key table (TarnvelEngine::keyTable, engine/TarnvelEngine_Keys.cpp).
std::span<const KeyBinding> ProgramKeyTable();
