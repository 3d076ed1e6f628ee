// Mouse events of the frame loop: toolbar and menus first, then tools, middle-button drag and eyedropper, minimap, wheel zoom.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "world/map/TileKind.h"
#include "ui/paint/MapScene.h"

namespace {
constexpr int kDragThreshold = 3;
}

void TarnvelEngine::hoverUpdate(int x, int y) {
  hoverTile = {worldXAt(x) / 16, worldYAt(y) / 16};
  hoverTilePixel = {hoverTile.x * 16 - g_mapScene.viewX, hoverTile.y * 16 - g_mapScene.viewY};
}

void TarnvelEngine::mouseMotion(int x, int y) {
  mousePos = {x, y};
  if (middleDrag) {
    const int dx = x - dragStartMouse.x, dy = y - dragStartMouse.y;
    if (std::abs(dx) + std::abs(dy) > kDragThreshold || middleDragMoved) {
      middleDragMoved = true;
      scrollTo(dragStartView.x - dx / zoomFactor(), dragStartView.y - dy / zoomFactor());
    }
  }
  hoverUpdate(x, y);
  if (currentTool < 0 || currentTool >= int32_t(tileSizes.size())) currentTool = 0;
  if (size_t(currentTool) < tileSizes.size())
    toolTileSize = {tileSizes[size_t(currentTool)].width, tileSizes[size_t(currentTool)].height};
  // --- toolbar, menus and speed bar take the pointer first; a drag elsewhere paints or erases ---
  toolbarHover(x, y);
  if (openToolRow >= 0) return;
  if (hoveredSpeedButton >= 0 || hoveredSubChoice >= 0 || hoveredSpecies >= 0 || isOverToolbar(x, y)) return;
  if (minimapDrag) {
    const SDL_Rect area = minimapRect();
    minimapJump(std::clamp(x, area.x, area.x + area.w - 1), std::clamp(y, area.y, area.y + area.h - 1));
    return;
  }
  if (infoMode || placingAnimalGroup >= 0) return;
  const uint32_t held = heldMouseButtons();
  if (held & SDL_BUTTON_LMASK) applyTool(g_currentLayer, currentTool);
  else if (held & SDL_BUTTON_RMASK) applyTool(g_currentLayer, TileEmpty);
}

void TarnvelEngine::startMiddleDrag(int x, int y) {
  middleDrag = true;
  middleDragMoved = false;
  dragStartMouse = {x, y};
  dragStartView = {viewX(), viewY()};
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
  if (left && minimapJump(x, y)) {
    minimapDrag = true;
    return;
  }
  if (button == SDL_BUTTON_MIDDLE) {
    startMiddleDrag(x, y);
    return;
  }
  // --- the world: animals, Info or tiles by the active mode ---
  if (placingAnimalGroup >= 0) {
    animalClick(button, worldXAt(x) / 2, worldYAt(y) / 2);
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
  if (button == SDL_BUTTON_MIDDLE && middleDrag) {
    middleDrag = false;
    if (!middleDragMoved) {
      // A middle click without movement picks the tile of layer 0 as the current tool.
      clickTile = {worldXAt(x) / 16, worldYAt(y) / 16};
      int kind = g_world->tileAt(clickTile.x, clickTile.y, 0);
      if (kind < 0 || kind >= int(tileSizes.size()) || IsWaterLevelKind(kind)) kind = TileEmpty;
      currentTool = kind;
      infoMode = false;
      placingAnimalGroup = -1;
      infoCell = {-1, -1};
    }
  }
  lastPaintedTile = {-1, -1};
  minimapDrag = false;
}

void TarnvelEngine::mouseWheel(int amount) {
  if (amount == 0) return;
  const int index = zoomIndex + (amount > 0 ? 1 : -1);
  if (index < 0 || index >= ZoomLevels) return;
  setZoom(index, mousePos.x, mousePos.y);
  hoverUpdate(mousePos.x, mousePos.y);
  showMessage(2, "Zoom %ld%%\n", std::lround(100 * zoomFactor()));
}
