// Mouse events of the frame loop: hover, middle-button drag and eyedropper, minimap drag, wheel zoom.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Map.h"
#include "TarnvelEngine.h"
#include "world/TileKind.h"

namespace {
// Window pixels, compared with |dx| + |dy|: a move of (2, 1) still counts as a click, (2, 2) is a
// drag.
constexpr int kDragThreshold = 3;
}

void TarnvelEngine::hoverUpdate(int x, int y) {
  hoverTile = {worldXAt(x) / 16, worldYAt(y) / 16};
  // Window offset of the tile's corner before zoom: world x 37 is tile 2, whose edge at 32 gives
  // 22 with viewX at 10.
  hoverTilePixel = {hoverTile.x * 16 - g_world->viewX, hoverTile.y * 16 - g_world->viewY};
}

void TarnvelEngine::mouseMotion(int x, int y) {
  mousePos = {x, y};
  if (middleDrag) {
    const int dx = x - dragStartMouse.x, dy = y - dragStartMouse.y;
    // Once past the threshold the drag stays one, even if the pointer returns to its start.
    if (std::abs(dx) + std::abs(dy) > kDragThreshold || middleDragMoved) {
      middleDragMoved = true;
      // Measured from the start of the drag, so rounding does not add up over events. At zoom 2,
      // 30 window pixels scroll 15 world pixels.
      scrollTo(dragStartView.x - dx / zoomFactor(), dragStartView.y - dy / zoomFactor());
    }
  }
  hoverUpdate(x, y);
  if (currentTool < 0 || currentTool >= int32_t(tileSizes.size())) currentTool = 0;
  // With an empty list the reset to 0 above is still no valid index.
  if (size_t(currentTool) < tileSizes.size())
    toolTileSize = {tileSizes[size_t(currentTool)].width, tileSizes[size_t(currentTool)].height};
  if (minimapDrag) {
    const SDL_Rect area = minimapRect();
    // Clamped to the last pixel inside, so a drag that leaves the minimap follows along its edge.
    minimapJump(std::clamp(x, area.x, area.x + area.w - 1), std::clamp(y, area.y, area.y + area.h - 1));
  }
}

void TarnvelEngine::mouseButtonDown(int button, int x, int y) {
  if (button == SDL_BUTTON_LEFT) {
    if (minimapJump(x, y)) minimapDrag = true;
    return;
  }
  if (button == SDL_BUTTON_MIDDLE) {
    middleDrag = true;
    middleDragMoved = false;
    dragStartMouse = {x, y};
    dragStartView = {viewX(), viewY()};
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
  // Releasing any button ends both the paint stroke's memory and a minimap drag.
  lastPaintedTile = {-1, -1};
  minimapDrag = false;
}

void TarnvelEngine::mouseWheel(int amount) {
  if (amount == 0) return;
  // One level per event, however large the amount.
  const int index = zoomIndex + (amount > 0 ? 1 : -1);
  if (index < 0 || index >= ZoomLevels) return;
  setZoom(index, mousePos.x, mousePos.y);
  // The pointer has not moved, but the zoom may have put another tile under it.
  hoverUpdate(mousePos.x, mousePos.y);
  showMessage(2, "Zoom %ld%%\n", std::lround(100 * zoomFactor()));
}
