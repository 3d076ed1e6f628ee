// Drawing one toolbar caption box.
#include "ui/toolbar/ToolbarCaption.h"

#include <SDL.h>

#include "ui/paint/RenderTarget.h"
#include "ui/text/TextLabel.h"

namespace {
// Draws one menu entry as layers of blended rectangles with a text label on top. The caller keeps
// the label in its slot between frames, so the text is rendered anew when text, place or size
// differs, or while there is no texture.
void FillBlended(const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(g_renderer, r, g, b, a);
  SDL_RenderFillRect(g_renderer, &rect);
}
}  // namespace

void DrawToolbarCaption(std::unique_ptr<TextLabel>& slot, const SDL_Rect& rect, bool selected, bool hovered,
                        const std::string& caption, bool hasChildren) {
  if (!g_renderer) return;
  if (!slot) {
    slot = std::make_unique<TextLabel>();
    slot->init(rect.x, rect.y, rect.w, rect.h, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
  }
  // The fills must come before the label, whose transparent background lets them show through.
  // Hover goes before selection, so an entry that is both gets the stronger tint of 64.
  FillBlended(rect, 0, 0, 0, 192);
  if (hovered) FillBlended(rect, 255, 255, 255, 64);
  else if (selected) FillBlended(rect, 255, 255, 255, 40);

  std::string text = std::string(selected ? ">" : " ") + " " + caption + (hasChildren ? "  \u00bb" : "");
  bool moved = slot->x() != rect.x || slot->y() != rect.y || slot->width() != rect.w || slot->height() != rect.h;
  if (moved || text != slot->text() || !slot->texture()) {
    slot->setPosition(rect.x, rect.y);
    slot->place(-1, -1, rect.w, rect.h);
    // The "%s" keeps a percent sign in a caption from being read as a format.
    slot->printf("%s", text.c_str());
  }
  slot->draw();
}
