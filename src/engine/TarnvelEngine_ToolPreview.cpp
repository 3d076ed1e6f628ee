// Previews of the active tool on the world texture: the Info frame, the animals to be placed, the tile cursor.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "animals/Animal.h"
#include "ui/paint/AnimalSpriteSource.h"
#include "ui/paint/MapScene.h"

namespace {
// Paints what the active tool would touch: the marked cell, the animals about to be placed or the
// tile picture. Each draw method returns early when its state gives nothing to show. The first two
// compute world pixels and subtract view.origin(); the tile cursor takes its rectangle from
// pointer as it stands.
constexpr uint8_t kPreviewAlpha = 208;

// (x0, y0) in world pixels; origin is the view's.
void DrawPreviewSprite(const LetterSprite& sprite, int group, int variant, int flags, bool mirrored, int x0, int y0,
                       SDL_Point origin) {
  for (int j = 0; j < sprite.height; ++j)
    for (int i = 0; i < sprite.width; ++i) {
      const int column = mirrored ? sprite.width - 1 - i : i;
      const char letter = sprite.rows[j][column];
      if (letter == '.') continue;
      const uint32_t colour = AnimalLetterColour(group, variant, flags, letter, column, j);
      if (colour == 0) continue;
      SDL_SetRenderDrawColor(g_renderer, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour), kPreviewAlpha);
      const SDL_Rect pixel{x0 + i - sprite.width / 2 - origin.x, y0 + j - sprite.height + 1 - origin.y, 1, 1};
      SDL_RenderFillRect(g_renderer, &pixel);
    }
}
}  // namespace

void TarnvelEngine::drawInfoHighlight() {
  if (pointer.infoCell.x < 0 || !g_renderer) return;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  const int px = 2 * pointer.infoCell.x, py = 2 * pointer.infoCell.y;
  const SDL_Point origin = view.origin();
  // A cell is 2 pixels wide and a tile 16: cell 21 starts at pixel 42, and clearing the low four
  // bits gives the tile's edge, 32.
  const SDL_Rect tile{(px & ~15) - origin.x, (py & ~15) - origin.y, 16, 16};
  SDL_SetRenderDrawColor(g_renderer, 255, 224, 48, 192);
  SDL_RenderDrawRect(g_renderer, &tile);
  const SDL_Rect cell{px - 1 - origin.x, py - 1 - origin.y, 4, 4};
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 255);
  SDL_RenderDrawRect(g_renderer, &cell);
}

void TarnvelEngine::drawAnimalPreview() {
  if (toolbar.placingAnimalGroup < 0 || toolbar.isOverToolbar(pointer.mousePos.x, pointer.mousePos.y) ||
      toolbar.openToolRow >= 0 || toolbar.hoveredSpeedButton >= 0)
    return;
  if (!g_renderer || !g_animalSprites.frame) return;
  const int group = toolbar.placingAnimalGroup, species = toolbar.speciesChoice[size_t(group)];
  const LetterSprite* sprite = g_animalSprites.frame(group, species);
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return;
  // Flooring after the division by 2.0 sends world pixel -1 to cell -1; integer division would
  // give 0.
  const int cx = int(std::floor(view.worldXAt(pointer.mousePos.x) / 2.0)),
            cy = int(std::floor(view.worldYAt(pointer.mousePos.y) / 2.0));
  const SDL_Point origin = view.origin();
  // A fish is centred on the cell: height 6 covers rows 2 * cy - 2 to 2 * cy + 3. Other groups
  // stand on the cell's lower pixel row.
  const int y0 = group == AnimalFish ? 2 * cy + sprite->height / 2 : 2 * cy + 1;
  const int variant = std::max(species - 1, 0);
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  // Shift has to mean the same as in animalClick, which places one animal with it and a pair
  // without.
  if (SDL_GetModState() & KMOD_SHIFT) {
    DrawPreviewSprite(*sprite, group, variant, 0, false, 2 * cx + 1, y0, origin);
    return;
  }
  DrawPreviewSprite(*sprite, group, variant, 1, true, 2 * cx - 3, y0, origin);
  DrawPreviewSprite(*sprite, group, variant, 2, false, 2 * cx + 5, y0, origin);
}

void TarnvelEngine::drawTileCursor() {
  if (!g_renderer || map_->kindCount <= 0) return;
  const int tool = toolbar.currentTool;
  if (tool < 0 || tool >= map_->kindCount || size_t(tool) >= g_mapScene.tileSprites.size()) return;
  const TileSprite& picture = g_mapScene.tileSprites[size_t(tool)];
  if (!picture.texture) return;
  const SDL_Rect to{pointer.hoverTilePixel.x, pointer.hoverTilePixel.y, pointer.toolTileSize.x, pointer.toolTileSize.y};
  SDL_RenderCopyEx(g_renderer, picture.texture, &picture.source, &to, picture.angle, &picture.centre,
                   SDL_RendererFlip(picture.flip));
}
