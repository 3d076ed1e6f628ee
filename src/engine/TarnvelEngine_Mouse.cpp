// Mouse events of the frame loop: toolbar and menus first, then tools, middle-button drag and eyedropper, minimap, wheel zoom.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

void TarnvelEngine::hoverUpdate(int x, int y) {
  pointer.hoverTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
  const SDL_Point origin = view.origin();
  pointer.hoverTilePixel = {pointer.hoverTile.x * 16 - origin.x, pointer.hoverTile.y * 16 - origin.y};
}

void TarnvelEngine::mouseMotion(int x, int y) {
  pointer.mousePos = {x, y};
  view.middleDragTo(x, y);
  hoverUpdate(x, y);
  int32_t& tool = toolbar.currentTool;
  if (tool < 0 || tool >= int32_t(pictures.tileSizes.size())) tool = 0;
  if (size_t(tool) < pictures.tileSizes.size())
    pointer.toolTileSize = {pictures.tileSizes[size_t(tool)].width, pictures.tileSizes[size_t(tool)].height};
  // --- toolbar, menus and speed bar take the pointer first; a drag elsewhere paints or erases ---
  toolbar.hover(x, y);
  if (toolbar.holdsPointer(x, y)) return;
  if (view.minimapDragTo(x, y)) return;
  if (toolbar.infoMode || toolbar.placingAnimalGroup >= 0) return;
  const uint32_t held = heldMouseButtons();
  if (held & SDL_BUTTON_LMASK) applyTool(g_currentLayer, tool);
  else if (held & SDL_BUTTON_RMASK) applyTool(g_currentLayer, TileEmpty);
}

void TarnvelEngine::mouseButtonDown(int button, int x, int y) {
  const bool left = button == SDL_BUTTON_LEFT;
  // --- an open menu, the speed bar and the toolbar take the click first ---
  if (toolbar.press(button, x, y)) return;
  if (left && view.minimapPress(x, y)) return;
  if (button == SDL_BUTTON_MIDDLE) {
    view.startMiddleDrag(x, y);
    return;
  }
  // --- the world: animals, Info or tiles by the active mode ---
  if (toolbar.placingAnimalGroup >= 0) {
    animalClick(button, view.worldXAt(x) / 2, view.worldYAt(y) / 2);
  } else if (toolbar.infoMode) {
    if (left) setInfoCell(x, y);
    else pointer.infoCell = {-1, -1};
  } else if (left) {
    clickTool(x, y, g_currentLayer, toolbar.currentTool);
  } else if (button == SDL_BUTTON_RIGHT) {
    clickTool(x, y, g_currentLayer, TileEmpty);
  }
}

void TarnvelEngine::mouseButtonUp(int button, int x, int y) {
  if (button == SDL_BUTTON_MIDDLE && view.endMiddleDrag()) {
    // A middle click without movement picks the tile of layer 0 as the current tool.
    pointer.clickTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
    int kind = map_->tileAt(pointer.clickTile.x, pointer.clickTile.y, 0);
    if (kind < 0 || kind >= int(pictures.tileSizes.size()) || IsWaterLevelKind(kind)) kind = TileEmpty;
    toolbar.currentTool = kind;
    toolbar.infoMode = false;
    toolbar.placingAnimalGroup = -1;
    pointer.infoCell = {-1, -1};
  }
  pointer.lastPaintedTile = {-1, -1};
  view.buttonReleased();
}

void TarnvelEngine::mouseWheel(int amount) {
  if (!view.zoomStep(amount, pointer.mousePos)) return;
  hoverUpdate(pointer.mousePos.x, pointer.mousePos.y);
  showMessage(2, "Zoom %ld%%\n", std::lround(100 * view.zoomFactor()));
}
