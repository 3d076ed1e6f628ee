// The toolbar's layout and lookups, and what clicks and drags on toolbar, menus, speed bar and world do.
#include <SDL.h>

#include "world/core/CA.h"
#include "screenplay/DemoRunner.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "animals/AnimalKinds.h"
#include "ui/text/LabelText.h"
#include "ui/window/PointInRect.h"
#include "engine/TimeLapse.h"
#include "ui/toolbar/ToolLine.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {
constexpr int kToolLeft = 14;
constexpr int kToolSide = 36;
constexpr int kMenuLeft = 58;
constexpr int kSpeciesLeft = 212;
constexpr int kMenuWidth = 150;
constexpr int kMenuEntryHeight = 22;
constexpr int kMenuEntryStep = 24;
constexpr int kAnimalRemoveRadius = 6;

const ToolbarTool* RowOf(int row) {
  const auto& tools = ToolbarTools();
  return row >= 0 && row < int(tools.size()) ? &tools[size_t(row)] : nullptr;
}

bool IsSeedTool(int kind) { return (kind >= TileFungusSeed && kind <= TileSeedFlower) || kind == TileSeed; }
}  // namespace

SDL_Rect TarnvelEngine::toolRect(int row) const { return {kToolLeft, ToolRowTop(row), kToolSide, kToolSide}; }

bool TarnvelEngine::isOverToolbar(int x, int y) const {
  return showToolbar && x >= 10 && x <= 53 && y >= 95 && y < ToolRowTop(ToolbarRowCount - 1) + 40;
}

int TarnvelEngine::toolAt(int x, int y) const {
  if (!showToolbar) return -1;
  for (int row = 0; row < ToolbarRowCount; ++row)
    if (RowOf(row)->code != ToolSeparator && Inside(toolRect(row), x, y)) return row;
  return -1;
}

SDL_Rect TarnvelEngine::subChoiceRect(int index) const {
  const int top = openToolRow > 0 ? ToolRowTop(openToolRow) : ToolRowTop(0);
  return {kMenuLeft, top + kMenuEntryStep * index, kMenuWidth, kMenuEntryHeight};
}

int TarnvelEngine::subChoiceAt(int x, int y) const {
  const ToolbarTool* row = RowOf(openToolRow);
  if (!row) return -1;
  for (int i = 0; i < row->subChoiceCount(); ++i)
    if (Inside(subChoiceRect(i), x, y)) return i;
  return -1;
}

SDL_Rect TarnvelEngine::speciesRect(int index) const {
  const int group = openAnimalGroup < 0 ? 0 : openAnimalGroup;
  return {kSpeciesLeft, subChoiceRect(group).y + kMenuEntryStep * index, kMenuWidth, kMenuEntryHeight};
}

int TarnvelEngine::speciesAt(int x, int y) const {
  const ToolbarTool* row = RowOf(openToolRow);
  if (!row || row->code != ToolAnimals || openAnimalGroup < 0) return -1;
  const auto& species = AnimalSpeciesList(openAnimalGroup);
  for (int i = 0; i < int(species.size()); ++i)
    if (Inside(speciesRect(i), x, y)) return i;
  return -1;
}

int TarnvelEngine::speedButtonAt(int x, int y) const {
  for (int i = 0; i < SpeedButtonCount; ++i)
    if (Inside(SpeedButtonRect(i), x, y)) return i;
  return -1;
}

int TarnvelEngine::subChoiceByName(const std::string& caption) const {
  const ToolbarTool* row = RowOf(openToolRow);
  if (!row) return -1;
  for (int i = 0; i < row->subChoiceCount(); ++i)
    if (caption == row->subChoices[size_t(i)]) return i;
  return -1;
}

int TarnvelEngine::speciesByName(const std::string& name) const {
  const ToolbarTool* row = RowOf(openToolRow);
  if (!row || row->code != ToolAnimals || openAnimalGroup < 0) return -1;
  const auto& species = AnimalSpeciesList(openAnimalGroup);
  for (int i = 0; i < int(species.size()); ++i)
    if (name == species[size_t(i)]) return i;
  return -1;
}

int TarnvelEngine::toolCodeOfRow(int row) const {
  const ToolbarTool* tool = RowOf(row);
  if (!tool) return ToolSeparator;
  if (tool->code != ToolGround) return tool->code;
  for (int value : tool->subValues)
    if (value == currentTool) return currentTool;
  const int chosen = subChoice[size_t(row)];
  if (chosen <= 0) return tool->subValues.front();
  if (chosen >= int(tool->subValues.size())) return tool->subValues.back();
  return tool->subValues[size_t(chosen)];
}

void TarnvelEngine::placeToolTile(int col, int row, int kind, int layer) {
  if (IsSeedTool(kind)) {
    const int choiceRow = ToolRowWithChoices(kind);
    g_ca->setSeedVariant(col, row, choiceRow >= 0 ? subChoice[size_t(choiceRow)] : 0);
  }
  g_world->placeTile(col, row, uint16_t(kind), layer);
}

void TarnvelEngine::clickTool(int x, int y, int layer, int kind) {
  mousePos = {x, y};
  clickTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
  placeToolTile(clickTile.x, clickTile.y, kind, layer);
}

void TarnvelEngine::applyTool(int layer, int kind) {
  clickTile = hoverTile;
  if (lastPaintedTile.x == -1 || lastPaintedTile.y == -1) {
    // The press placed its own tile; the first motion only starts the line.
    lastPaintedTile = hoverTile;
    return;
  }
  for (const SDL_Point& tile : ToolLineTiles(lastPaintedTile, hoverTile)) placeToolTile(tile.x, tile.y, kind, layer);
  lastPaintedTile = hoverTile;
}

void TarnvelEngine::setInfoCell(int x, int y) {
  const int wx = view.worldXAt(x), wy = view.worldYAt(y);
  if (wx < -1 || wy < -1 || wx / 2 >= g_world->cellWidth || wy / 2 >= g_world->cellHeight) return;
  infoCell = {wx / 2, wy / 2};
  hud.refreshInfoSoon();
}

void TarnvelEngine::closeToolMenus() {
  openToolRow = -1;
  hoveredSubChoice = -1;
  openAnimalGroup = -1;
  hoveredSpecies = -1;
}

void TarnvelEngine::toolbarClick(int row) {
  const ToolbarTool* tool = RowOf(row);
  if (!tool || tool->code == ToolSeparator) return;
  // The maps entry opens the map dialog; nothing else changes.
  if (tool->code == ToolMaps) {
    mapDialog.open(*g_world);
    openToolRow = -1;
    return;
  }
  if (tool->code == ToolInfo) {
    infoMode = true;
    placingAnimalGroup = -1;
    openToolRow = -1;
    return;
  }
  infoMode = false;
  if (tool->code == ToolAnimals) {
    hoveredSubChoice = -1;
    openAnimalGroup = -1;
    infoCell = {-1, -1};
    placingAnimalGroup = lastAnimalGroup;
    openToolRow = openToolRow == row ? -1 : row;
    openAnimalGroup = lastAnimalGroup;
    return;
  }
  placingAnimalGroup = -1;
  infoCell = {-1, -1};
  currentTool = toolCodeOfRow(row);
  if (tool->subChoices.empty() || openToolRow == row) {
    openToolRow = -1;
  } else {
    openToolRow = row;
    hoveredSubChoice = -1;
  }
  if (currentTool >= 0 && size_t(currentTool) < tileSizes.size())
    toolTileSize = {tileSizes[size_t(currentTool)].width, tileSizes[size_t(currentTool)].height};
}

void TarnvelEngine::menuClick(int subChoiceIndex, int speciesIndex) {
  const ToolbarTool* tool = RowOf(openToolRow);
  infoMode = false;
  infoCell = {-1, -1};
  if (tool && tool->code == ToolAnimals) {
    if (speciesIndex >= 0 && openAnimalGroup >= 0 && speciesIndex < int(AnimalSpeciesList(openAnimalGroup).size())) {
      speciesChoice[size_t(openAnimalGroup)] = speciesIndex;
      placingAnimalGroup = lastAnimalGroup = openAnimalGroup;
    } else if (subChoiceIndex >= 0 && subChoiceIndex < tool->subChoiceCount()) {
      placingAnimalGroup = lastAnimalGroup = subChoiceIndex;
    }
  } else if (tool && subChoiceIndex >= 0 && subChoiceIndex < tool->subChoiceCount()) {
    subChoice[size_t(openToolRow)] = subChoiceIndex;
    placingAnimalGroup = -1;
    currentTool = tool->code == ToolGround ? tool->subValues[size_t(subChoiceIndex)] : tool->code;
  }
  closeToolMenus();
}

void TarnvelEngine::speedBarClick(int button) {
  switch (button) {
    case 0: paused = !paused.load(); break;
    case 1: showTimeLapse(StepTimeLapse(-1)); break;
    case 3: showTimeLapse(StepTimeLapse(1)); break;
    case 4: showTimeLapse(StepTimeLapse(0)); break;
    default: break;
  }
}

void TarnvelEngine::animalClick(int button, int cellX, int cellY) {
  const int group = placingAnimalGroup;
  if (button == SDL_BUTTON_LEFT) {
    const bool single = (SDL_GetModState() & KMOD_SHIFT) != 0;
    const int placed = g_ca->placeAnimals(group, speciesChoice[size_t(group)], cellX, cellY, single ? 1 : 2);
    const std::string name = Utf8ToLatin1(KindParams(group).name);
    if (placed == 0) showMessage(2, "%s: hier nicht m\xf6glich\n", name.c_str());
    else if (single) showMessage(2, "%s: ein Tier gesetzt\n", name.c_str());
    else showMessage(2, "%s: ein Paar gesetzt\n", name.c_str());
    return;
  }
  if (button == SDL_BUTTON_MIDDLE) return;
  showMessage(2, "%d Tiere entfernt\n", g_ca->removeAnimals(cellX, cellY, kAnimalRemoveRadius));
}

void TarnvelEngine::toolbarHover(int x, int y) {
  hoveredTool = toolAt(x, y);
  hoveredSubChoice = subChoiceAt(x, y);
  hoveredSpecies = speciesAt(x, y);
  hoveredSpeedButton = speedButtonAt(x, y);
  const ToolbarTool* open = RowOf(openToolRow);
  if (open && open->code == ToolAnimals && hoveredSubChoice >= 0) openAnimalGroup = hoveredSubChoice;
}

uint32_t TarnvelEngine::heldMouseButtons() const {
  // A playing screenplay holds its own buttons; the real mouse's do not count then.
  if (demoRunner && demoRunner->state == DemoState::Running) return demoRunner->heldButtons;
  return SDL_GetGlobalMouseState(nullptr, nullptr);
}
