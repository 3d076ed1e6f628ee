// What the active tool does to the world: tiles placed by click and drag, the Info cell, animals placed or removed.
#include <SDL.h>

#include <vector>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "animals/AnimalKinds.h"
#include "ui/text/LabelText.h"
#include "ui/toolbar/ToolLine.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {
constexpr int kAnimalRemoveRadius = 6;

bool IsSeedTool(int kind) { return (kind >= TileFungusSeed && kind <= TileSeedFlower) || kind == TileSeed; }
}  // namespace

void TarnvelEngine::placeToolTileHeld(int col, int row, int kind, int layer) {
  if (IsSeedTool(kind)) {
    const int choiceRow = ToolRowWithChoices(kind);
    ca_.setSeedVariant(col, row, choiceRow >= 0 ? toolbar.subChoice[size_t(choiceRow)] : 0);
  }
  map_->placeTile(col, row, uint16_t(kind), layer);
}

void TarnvelEngine::placeToolTile(int col, int row, int kind, int layer) {
  // The water thread reads the tiles and the cell masks while it ticks: the edit waits for its lock
  // (announced, so the next tick lets it go first), as a console edit does.
  ca_.execute([&] { placeToolTileHeld(col, row, kind, layer); });
}

void TarnvelEngine::clickTool(int x, int y, int layer, int kind) {
  pointer.mousePos = {x, y};
  pointer.clickTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
  placeToolTile(pointer.clickTile.x, pointer.clickTile.y, kind, layer);
}

void TarnvelEngine::applyTool(int layer, int kind) {
  pointer.clickTile = pointer.hoverTile;
  if (pointer.lastPaintedTile.x == -1 || pointer.lastPaintedTile.y == -1) {
    // The press placed its own tile; the first motion only starts the line.
    pointer.lastPaintedTile = pointer.hoverTile;
    return;
  }
  // The whole line under one hold of the lock: a drag waits at most once per motion.
  const std::vector<SDL_Point> line = ToolLineTiles(pointer.lastPaintedTile, pointer.hoverTile);
  ca_.execute([&] {
    for (const SDL_Point& tile : line) placeToolTileHeld(tile.x, tile.y, kind, layer);
  });
  pointer.lastPaintedTile = pointer.hoverTile;
}

void TarnvelEngine::setInfoCell(int x, int y) {
  const int wx = view.worldXAt(x), wy = view.worldYAt(y);
  if (wx < -1 || wy < -1 || wx / 2 >= map_->cellWidth || wy / 2 >= map_->cellHeight) return;
  pointer.infoCell = {wx / 2, wy / 2};
  hud.refreshInfoSoon();
}

void TarnvelEngine::animalClick(int button, int cellX, int cellY) {
  const int group = toolbar.placingAnimalGroup;
  if (button == SDL_BUTTON_LEFT) {
    const bool single = (SDL_GetModState() & KMOD_SHIFT) != 0;
    const int placed = ca_.placeAnimals(group, toolbar.speciesChoice[size_t(group)], cellX, cellY, single ? 1 : 2);
    const std::string name = Utf8ToLatin1(KindParams(group).name);
    if (placed == 0) showMessage(2, "%s: hier nicht m\xf6glich\n", name.c_str());
    else if (single) showMessage(2, "%s: ein Tier gesetzt\n", name.c_str());
    else showMessage(2, "%s: ein Paar gesetzt\n", name.c_str());
    return;
  }
  if (button == SDL_BUTTON_MIDDLE) return;
  showMessage(2, "%d Tiere entfernt\n", ca_.removeAnimals(cellX, cellY, kAnimalRemoveRadius));
}

uint32_t TarnvelEngine::heldMouseButtons() const {
  // A playing screenplay holds its own buttons; the real mouse's do not count then.
  if (runState.demoRunner && runState.demoRunner->playing()) return runState.demoRunner->mouseButtonsHeld();
  return SDL_GetGlobalMouseState(nullptr, nullptr);
}
