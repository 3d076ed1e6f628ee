// The screenplay format: step kinds and their table, the step record, and the word readers.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A screenplay is UTF-8 text, one step a line; words are split at blanks, "double quotes" keep blanks
// (\" is a quote inside). Empty lines and lines whose first word starts with # are skipped. Steps:
//   scene <name>                  caption (or a line of the GUI_DEMO_SCENES file)
//   wait <seconds>                pause
//   move <x> <y> [seconds]        glide the cursor to a window pixel
//   move_tile <col> <row> [s]     ... to the centre of a tile in view
//   move_tool <caption> [s]       ... to a toolbar entry; move_menu <caption> [s] to a row of its menu
//   tool <entry> [choice [species]]  move_tool, click, move_menu ... as a user picks a tool
//   mouse_speed <px/s>            speed of glides without a duration (500 at the start)
//   click|mouse_down|mouse_up [left|middle|right]
//   wheel <steps>   key [ctrl+|shift+|alt+]<SDL key name>   type <text, < 32 bytes>
//   cmd <console line>            fails on a reply that reports a failure
//   camera <col> <row> [seconds]  glide the view until the tile is centred (1.5 s)
//   zoom <percent>                nearest zoom level, around the window centre
//   finish                        end the screenplay and the program
// Seconds and percentages are decimal numbers with a dot; coordinates and steps are integers.
enum class DemoStepKind : int32_t {
  Scene = 0,
  Wait = 1,
  Move = 2,
  MoveTile = 3,
  MoveTool = 4,
  MoveMenu = 5,
  MouseSpeed = 6,
  Click = 7,
  MouseDown = 8,
  MouseUp = 9,
  Wheel = 10,
  Key = 11,
  Type = 12,
  Cmd = 13,
  Camera = 14,
  Zoom = 15,
  Finish = 16,
};

struct DemoStepEntry {
  const char* word;
  DemoStepKind kind;
  int32_t minArgs;
  int32_t maxArgs;
};

// The 17 step words in the order of DemoStepKind.
extern const DemoStepEntry kDemoStepTable[17];

struct DemoStep {
  DemoStepKind kind = DemoStepKind::Scene;
  std::vector<std::string> args;  // the words after the step word, quotes removed
  int32_t line = 0;               // the source line; every step of a "tool" line carries it
};

// The table row of a lower-case step word, or null.
const DemoStepEntry* FindDemoStepEntry(const std::string& word);
// The step word of a kind.
const char* DemoStepWord(DemoStepKind kind);
// The step word, then each argument after one blank (how traces name a step).
std::string DemoStepText(const DemoStep& step);

// A decimal number as the classic locale's stream input reads it (leading blanks skipped), filling the
// rest of the word, not below 0.
bool ParseDemoNumber(const std::string& word, double* value);
// A decimal integer as strtol reads it (leading blanks, then "+" or "-" allowed), filling the rest of
// the word; refused beyond the 32-bit range.
bool ParseDemoInteger(const std::string& word, int32_t* value);
// "left" 1, "middle" 2, "right" 3 from the first argument; no argument is left.
bool ParseMouseButton(const std::vector<std::string>& args, uint8_t* button);
// Modifier prefixes "ctrl+", "shift+", "alt+", then an SDL key name (works before SDL_Init).
bool ParseKeyName(const std::string& word, SDL_Keycode* key, uint16_t* modifiers);

// The words of one screenplay line: blanks are space, tab and carriage return; a word that begins
// with a double quote runs to the next unescaped double quote. Null when a quote is not closed.
std::optional<std::vector<std::string>> SplitScreenplayWords(const std::string& line);
