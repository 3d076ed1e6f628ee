// The fixed toolbar table, the animal species lists, the speed-bar buttons and the geometry of all three.
#pragma once

#include <SDL_rect.h>

#include <string>
#include <vector>

// Codes of the rows that place no tile; a code >= 0 is the TileKind the row places.
enum ToolCode : int {
  ToolSeparator = -1,
  ToolInfo = -2,
  ToolAnimals = -3,
  ToolGround = -4,
  ToolMaps = -5,
};

// One row of the toolbar. Captions are UTF-8; values exist only for the ground row.
struct ToolbarTool {
  int code;
  const char* caption;  // null for a separator
  std::vector<const char*> subChoices;
  std::vector<int> subValues;

  int subChoiceCount() const { return int(subChoices.size()); }
};

inline constexpr int ToolbarRowCount = 18;
inline constexpr int AnimalGroupCount = 6;
inline constexpr int SpeedButtonCount = 5;
inline constexpr int SpeedFactorField = 2;  // slot 2 of the speed bar shows the factor and is no button

// The rows in toolbar order.
const std::vector<ToolbarTool>& ToolbarTools();
// The species of one animal group (AnimalKind 0..5); empty for any other group.
const std::vector<const char*>& AnimalSpeciesList(int group);

// The row whose caption is exactly this UTF-8 text; -1 when none (separators have no caption).
int ToolIndexByName(const std::string& caption);
// The first row with that code that has sub-choices; -1 when none.
int ToolRowWithChoices(int code);

// Top of a toolbar row in window pixels: 99 plus 10 for each separator and 36 for each other row before it.
int ToolRowTop(int row);
// The toolbar panel: from 95 down to 40 pixels below the top of the last row.
SDL_Rect ToolbarPanelRect();
// The rectangle of speed-bar slot i (0..4), {0, 0, 0, 0} for any other i.
SDL_Rect SpeedButtonRect(int index);
// The hover caption of speed-bar slot i; null for the factor field and any other i.
const char* SpeedButtonCaption(int index, bool paused);
