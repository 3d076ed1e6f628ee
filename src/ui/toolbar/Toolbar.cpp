// The toolbar's layout, lookups, hover state and what clicks on toolbar, menus and speed bar choose.
#include "ui/toolbar/Toolbar.h"

#include <SDL_mouse.h>

#include <utility>

#include "ui/toolbar/ToolbarTable.h"
#include "ui/window/PointInRect.h"

namespace {
// Maps window positions to toolbar rows, menu entries and speed-bar slots, and turns clicks into
// changes of the active tool. hover() stores what the pointer is over and opens an animal group's
// species list; press() repeats the hit tests itself and passes a hit to menuClick(),
// speedBarClick() or click(). These set the public state that drawing reads, with openToolRow
// deciding which menu the lookups refer to. Effects beyond that state go through the hooks, which
// are tested first because calling an empty std::function throws.
constexpr int kToolLeft = 14;
constexpr int kToolSide = 36;
constexpr int kMenuLeft = 58;
constexpr int kSpeciesLeft = 212;
constexpr int kMenuWidth = 150;
constexpr int kMenuEntryHeight = 22;
constexpr int kMenuEntryStep = 24;

// Null for a row outside the table, so an openToolRow of -1 ends the menu lookups early. The
// pointer stays valid because it refers into a static const vector.
const ToolbarTool* ToolbarRowOf(int row) {
  const auto& tools = ToolbarTools();
  return row >= 0 && row < int(tools.size()) ? &tools[size_t(row)] : nullptr;
}

std::unique_ptr<TextLabel> MakeToolbarLabel(int32_t width, LabelColour background) {
  auto label = std::make_unique<TextLabel>();
  label->init(0, 0, width, 22, TextLabel::BuiltInFont, 14, background);
  return label;
}
}  // namespace

Toolbar::Toolbar(ToolbarHooks hooks)
    : captionLabel(MakeToolbarLabel(110, {0, 0, 0, 160})),
      speedLabel(MakeToolbarLabel(48, {0, 0, 0, 96})),
      hooks_(std::move(hooks)) {}

SDL_Rect Toolbar::toolRect(int row) const { return {kToolLeft, ToolRowTop(row), kToolSide, kToolSide}; }

bool Toolbar::isOverToolbar(int x, int y) const {
  // The last row's top is 99 + 5 * 10 + 12 * 36 = 581, so y runs from 95 to 620. The ranges match
  // ToolbarPanelRect(), separators and margins included.
  return showToolbar && x >= 10 && x <= 53 && y >= 95 && y < ToolRowTop(ToolbarRowCount - 1) + 40;
}

int Toolbar::toolAt(int x, int y) const {
  if (!showToolbar) return -1;
  for (int row = 0; row < ToolbarRowCount; ++row)
    if (ToolbarRowOf(row)->code != ToolSeparator && Inside(toolRect(row), x, y)) return row;
  return -1;
}

SDL_Rect Toolbar::subChoiceRect(int index) const {
  const int top = openToolRow > 0 ? ToolRowTop(openToolRow) : ToolRowTop(0);
  // With the ground row (3) open, top is 181 and entry 2 starts at y = 229. The step exceeds the
  // height by 2 pixels, which leaves a gap between entries.
  return {kMenuLeft, top + kMenuEntryStep * index, kMenuWidth, kMenuEntryHeight};
}

int Toolbar::subChoiceAt(int x, int y) const {
  const ToolbarTool* row = ToolbarRowOf(openToolRow);
  if (!row) return -1;
  for (int i = 0; i < row->subChoiceCount(); ++i)
    if (Inside(subChoiceRect(i), x, y)) return i;
  return -1;
}

SDL_Rect Toolbar::speciesRect(int index) const {
  const int group = openAnimalGroup < 0 ? 0 : openAnimalGroup;
  // The list starts level with its group's entry: the animals row is at 535 and group 2 at 583, so
  // its species 1 is at 607.
  return {kSpeciesLeft, subChoiceRect(group).y + kMenuEntryStep * index, kMenuWidth, kMenuEntryHeight};
}

int Toolbar::speciesAt(int x, int y) const {
  const ToolbarTool* row = ToolbarRowOf(openToolRow);
  if (!row || row->code != ToolAnimals || openAnimalGroup < 0) return -1;
  const auto& species = AnimalSpeciesList(openAnimalGroup);
  for (int i = 0; i < int(species.size()); ++i)
    if (Inside(speciesRect(i), x, y)) return i;
  return -1;
}

int Toolbar::speedButtonAt(int x, int y) const {
  for (int i = 0; i < SpeedButtonCount; ++i)
    if (Inside(SpeedButtonRect(i), x, y)) return i;
  return -1;
}

int Toolbar::subChoiceByName(const std::string& caption) const {
  const ToolbarTool* row = ToolbarRowOf(openToolRow);
  if (!row) return -1;
  for (int i = 0; i < row->subChoiceCount(); ++i)
    if (caption == row->subChoices[size_t(i)]) return i;
  return -1;
}

int Toolbar::speciesByName(const std::string& name) const {
  const ToolbarTool* row = ToolbarRowOf(openToolRow);
  if (!row || row->code != ToolAnimals || openAnimalGroup < 0) return -1;
  const auto& species = AnimalSpeciesList(openAnimalGroup);
  for (int i = 0; i < int(species.size()); ++i)
    if (name == species[size_t(i)]) return i;
  return -1;
}

int Toolbar::toolCodeOfRow(int row) const {
  const ToolbarTool* tool = ToolbarRowOf(row);
  if (!tool) return ToolSeparator;
  if (tool->code != ToolGround) return tool->code;
  // A ground kind already in use wins over the row's stored choice, so clicking the row again
  // keeps it. Otherwise the stored index is clamped to the list: with five kinds, a 7 gives the
  // last one.
  for (int value : tool->subValues)
    if (value == currentTool) return currentTool;
  const int chosen = subChoice[size_t(row)];
  if (chosen <= 0) return tool->subValues.front();
  if (chosen >= int(tool->subValues.size())) return tool->subValues.back();
  return tool->subValues[size_t(chosen)];
}

void Toolbar::hover(int x, int y) {
  hoveredTool = toolAt(x, y);
  hoveredSubChoice = subChoiceAt(x, y);
  hoveredSpecies = speciesAt(x, y);
  hoveredSpeedButton = speedButtonAt(x, y);
  const ToolbarTool* open = ToolbarRowOf(openToolRow);
  // The group is left alone while no entry is hovered, so its species list stays open as the
  // pointer crosses from the menu's right edge at 208 to the species column at 212.
  if (open && open->code == ToolAnimals && hoveredSubChoice >= 0) openAnimalGroup = hoveredSubChoice;
}

bool Toolbar::holdsPointer(int x, int y) const {
  return openToolRow >= 0 || hoveredSpeedButton >= 0 || hoveredSubChoice >= 0 || hoveredSpecies >= 0 ||
         isOverToolbar(x, y);
}

bool Toolbar::press(int button, int x, int y) {
  const bool left = button == SDL_BUTTON_LEFT;
  // An open menu takes the click; outside menu and toolbar the click only closes it.
  if (openToolRow >= 0) {
    // Both lookups come before any change, since menuClick() and closeMenus() reset the open row
    // and group they depend on.
    const int sub = subChoiceAt(x, y), species = speciesAt(x, y);
    if (sub >= 0 || species >= 0) {
      if (left) menuClick(sub, species);
      else closeMenus();
      return true;
    }
    // Over the toolbar the menu stays open for now: click() below compares openToolRow with the
    // clicked row to tell closing from switching.
    if (!isOverToolbar(x, y)) {
      closeMenus();
      return true;
    }
  }
  // The factor field counts as a hit as well: it takes the press, though speedBarClick() does
  // nothing for slot 2.
  if (const int speedButton = speedButtonAt(x, y); speedButton >= 0) {
    if (left) speedBarClick(speedButton);
    return true;
  }
  if (!isOverToolbar(x, y)) return false;
  // A press on a separator or the panel's margin finds no row but is still taken, so it does not
  // reach the world behind.
  if (const int row = toolAt(x, y); row >= 0 && left) click(row);
  return true;
}

void Toolbar::closeMenus() {
  openToolRow = -1;
  hoveredSubChoice = -1;
  openAnimalGroup = -1;
  hoveredSpecies = -1;
}

void Toolbar::toggleShown() {
  showToolbar = !showToolbar;
  if (!showToolbar) hoveredTool = -1;
}

void Toolbar::click(int row) {
  const ToolbarTool* tool = ToolbarRowOf(row);
  if (!tool || tool->code == ToolSeparator) return;
  // The maps entry opens the map dialog; nothing else changes.
  if (tool->code == ToolMaps) {
    if (hooks_.openMapDialog) hooks_.openMapDialog();
    openToolRow = -1;
    return;
  }
  if (tool->code == ToolInfo) {
    // currentTool keeps its value in Info mode, so the ground row goes on showing the kind used
    // before.
    infoMode = true;
    placingAnimalGroup = -1;
    openToolRow = -1;
    return;
  }
  infoMode = false;
  if (hooks_.forgetInfoCell) hooks_.forgetInfoCell();
  if (tool->code == ToolAnimals) {
    hoveredSubChoice = -1;
    placingAnimalGroup = lastAnimalGroup;
    // A second click on the open row closes its menu, while placing stays on. A first click opens
    // it at the group used last, so that group's species list shows at once.
    openToolRow = openToolRow == row ? -1 : row;
    openAnimalGroup = lastAnimalGroup;
    return;
  }
  placingAnimalGroup = -1;
  // Set before any menu entry is picked, so the row's tool is active at once with its earlier
  // choice.
  currentTool = toolCodeOfRow(row);
  if (tool->subChoices.empty() || openToolRow == row) {
    openToolRow = -1;
  } else {
    openToolRow = row;
    hoveredSubChoice = -1;
  }
  if (hooks_.tileToolChosen) hooks_.tileToolChosen(currentTool);
}

void Toolbar::menuClick(int subChoiceIndex, int speciesIndex) {
  const ToolbarTool* tool = ToolbarRowOf(openToolRow);
  infoMode = false;
  if (hooks_.forgetInfoCell) hooks_.forgetInfoCell();
  if (tool && tool->code == ToolAnimals) {
    // A species hit goes before a group hit. Species 2 of group 1 stores speciesChoice[1] = 2 and
    // makes group 1 both the placed and the last group; a group hit leaves that group's species
    // choice as it was.
    if (speciesIndex >= 0 && openAnimalGroup >= 0 && speciesIndex < int(AnimalSpeciesList(openAnimalGroup).size())) {
      speciesChoice[size_t(openAnimalGroup)] = speciesIndex;
      placingAnimalGroup = lastAnimalGroup = openAnimalGroup;
    } else if (subChoiceIndex >= 0 && subChoiceIndex < tool->subChoiceCount()) {
      placingAnimalGroup = lastAnimalGroup = subChoiceIndex;
    }
  } else if (tool && subChoiceIndex >= 0 && subChoiceIndex < tool->subChoiceCount()) {
    subChoice[size_t(openToolRow)] = subChoiceIndex;
    placingAnimalGroup = -1;
    // Ground entries are tile kinds of their own. For the other rows the tool is the row's code,
    // and the entry is remembered in subChoice alone.
    currentTool = tool->code == ToolGround ? tool->subValues[size_t(subChoiceIndex)] : tool->code;
  }
  closeMenus();
}

void Toolbar::speedBarClick(int button) {
  switch (button) {
    case 0:
      if (hooks_.togglePause) hooks_.togglePause();
      break;
    case 1:
    case 3:
    case 4:
      if (hooks_.stepTimeLapse) hooks_.stepTimeLapse(button == 1 ? -1 : button == 3 ? 1 : 0);
      break;
    default: break;
  }
}
