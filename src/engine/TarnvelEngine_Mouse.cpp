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
  hoverTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
  const SDL_Point origin = view.origin();
  hoverTilePixel = {hoverTile.x * 16 - origin.x, hoverTile.y * 16 - origin.y};
}

void TarnvelEngine::mouseMotion(int x, int y) {
  mousePos = {x, y};
  view.middleDragTo(x, y);
  hoverUpdate(x, y);
  if (currentTool < 0 || currentTool >= int32_t(tileSizes.size())) currentTool = 0;
  if (size_t(currentTool) < tileSizes.size())
    toolTileSize = {tileSizes[size_t(currentTool)].width, tileSizes[size_t(currentTool)].height};
  // --- toolbar, menus and speed bar take the pointer first; a drag elsewhere paints or erases ---
  toolbarHover(x, y);
  if (openToolRow >= 0) return;
  if (hoveredSpeedButton >= 0 || hoveredSubChoice >= 0 || hoveredSpecies >= 0 || isOverToolbar(x, y)) return;
  if (view.minimapDragTo(x, y)) return;
  if (infoMode || placingAnimalGroup >= 0) return;
  const uint32_t held = heldMouseButtons();
  if (held & SDL_BUTTON_LMASK) applyTool(g_currentLayer, currentTool);
  else if (held & SDL_BUTTON_RMASK) applyTool(g_currentLayer, TileEmpty);
}

void TarnvelEngine::mouseButtonDown(int button, int x, int y) {
  const bool left = button == SDL_BUTTON_LEFT;
  // --- an open menu takes the click; outside menu and toolbar the click only closes it ---
  if (openToolRow >= 0) {
    const int sub = subChoiceAt(x, y), species = speciesAt(x, y);
    if (sub >= 0 || species >= 0) {
      if (left) menuClick(sub, species);
      else closeToolMenus();
      return;
    }
    if (!isOverToolbar(x, y)) {
      closeToolMenus();
      return;
    }
  }
  if (const int speedButton = speedButtonAt(x, y); speedButton >= 0) {
    if (left) speedBarClick(speedButton);
    return;
  }
  if (isOverToolbar(x, y)) {
    if (const int row = toolAt(x, y); row >= 0 && left) toolbarClick(row);
    return;
  }
  if (left && view.minimapPress(x, y)) return;
  if (button == SDL_BUTTON_MIDDLE) {
    view.startMiddleDrag(x, y);
    return;
  }
  // --- the world: animals, Info or tiles by the active mode ---
  if (placingAnimalGroup >= 0) {
    animalClick(button, view.worldXAt(x) / 2, view.worldYAt(y) / 2);
  } else if (infoMode) {
    if (left) setInfoCell(x, y);
    else infoCell = {-1, -1};
  } else if (left) {
    clickTool(x, y, g_currentLayer, currentTool);
  } else if (button == SDL_BUTTON_RIGHT) {
    clickTool(x, y, g_currentLayer, TileEmpty);
  }
}

void TarnvelEngine::mouseButtonUp(int button, int x, int y) {
  if (button == SDL_BUTTON_MIDDLE && view.endMiddleDrag()) {
    // A middle click without movement picks the tile of layer 0 as the current tool.
    clickTile = {view.worldXAt(x) / 16, view.worldYAt(y) / 16};
    int kind = g_world->tileAt(clickTile.x, clickTile.y, 0);
    if (kind < 0 || kind >= int(tileSizes.size()) || IsWaterLevelKind(kind)) kind = TileEmpty;
    currentTool = kind;
    infoMode = false;
    placingAnimalGroup = -1;
    infoCell = {-1, -1};
  }
  lastPaintedTile = {-1, -1};
  view.buttonReleased();
}

void TarnvelEngine::mouseWheel(int amount) {
  if (!view.zoomStep(amount, mousePos)) return;
  hoverUpdate(mousePos.x, mousePos.y);
  showMessage(2, "Zoom %ld%%\n", std::lround(100 * view.zoomFactor()));
}
