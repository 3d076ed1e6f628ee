// Drawing the map dialog over the world and the toolbar: panel, buttons, name field, list rows, scroll bar, status.
#include <SDL.h>

#include <algorithm>

#include "ui/mapdialog/MapDialog.h"
#include "ui/mapdialog/MapDialogPanel.h"
#include "ui/paint/RenderTarget.h"
#include "world/map/Map.h"

using namespace map_dialog;

namespace {
// Paints the open dialog into g_renderer once per call of draw, from back to front: panel,
// buttons, name field, list rows, scroll bar and status. Boxes are filled and outlined directly,
// while texts go through drawText, which keeps one label per slot from frame to frame. draw sets
// textSlot_ back to 0 and each text then takes the next slot, so a text finds its label again as
// long as the order of the calls stays the same.
void Fill(const SDL_Rect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  SDL_SetRenderDrawColor(g_renderer, red, green, blue, alpha);
  SDL_RenderFillRect(g_renderer, &r);
}

void Outline(const SDL_Rect& r, uint8_t alpha) {
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, alpha);
  SDL_RenderDrawRect(g_renderer, &r);
}

// Leaves the one-pixel outline free: a 100 x 20 box at 10, 10 becomes 98 x 18 at 11, 11.
SDL_Rect Shrunk(const SDL_Rect& r) { return {r.x + 1, r.y + 1, r.w - 2, r.h - 2}; }

}  // namespace

void MapDialogPanel::drawText(size_t slot, const SDL_Rect& rect, const std::string& text) {
  if (slot >= labels_.size()) {
    labels_.resize(slot + 1);
    // A new entry is an empty string, which equals the text of an empty list row, so only the
    // rectangle below forces the first render.
    labelTexts.resize(slot + 1);
    // A rectangle no text has: the first use renders.
    labelRects.resize(slot + 1, SDL_Rect{0, 0, -1, -1});
  }
  // Taken after the resize, which may move the vector's elements and would leave an earlier
  // reference dangling.
  std::unique_ptr<TextLabel>& label = labels_[slot];
  if (!label) label = std::make_unique<TextLabel>();
  if (text != labelTexts[slot] || !SDL_RectEquals(&rect, &labelRects[slot])) {
    label->init(rect.x, rect.y, rect.w, rect.h, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
    // The text is passed as an argument, not as the format, because a map name may contain a
    // percent sign.
    label->printf("%s", text.c_str());
    labelTexts[slot] = text;
    labelRects[slot] = rect;
  }
  label->draw();
}

void MapDialogPanel::drawButton(int32_t element, const char* text, bool enabled, int32_t windowWidth) {
  const SDL_Rect r = MapDialogRect(element, windowWidth);
  // Disabled wins over hovered. The flag changes only the look: handleEvent passes a click on in
  // both states, and saveAs and load check their own input.
  Fill(r, 255, 255, 255, !enabled ? 16 : hovered == element ? 80 : 40);
  Outline(r, enabled ? 160 : 64);
  drawText(textSlot_++, Shrunk(r), std::string(" ") + text);
}

void MapDialogPanel::draw(const Map& map, int32_t windowWidth) {
  if (!shown || !g_renderer) return;
  textSlot_ = 0;
  const auto mapDialogRect = [windowWidth](int32_t element) { return MapDialogRect(element, windowWidth); };
  // Without blending the alpha values given to Fill and Outline would have no effect.
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  const std::string current = map.currentPath;

  Fill(mapDialogRect(Background), 16, 24, 40, 232);
  Outline(mapDialogRect(Background), 128);
  drawText(textSlot_++, mapDialogRect(Title), " Karten speichern und laden");
  drawButton(SaveButton, "Speichern", true, windowWidth);
  const bool isNew = current.empty() || !MapFileExists(current);
  drawText(textSlot_++, mapDialogRect(CurrentName),
                 "als \"" + MapDisplayName(current) + "\"" + (isNew ? " (neu)" : ""));

  const SDL_Rect field = mapDialogRect(NameField);
  Fill(field, 0, 0, 0, 192);
  Outline(field, 160);
  // Toggles every 500 ms: at 1200 ms the quotient is 2 and the cursor shows, at 1700 ms it is 3
  // and it does not.
  const bool evenHalfSecond = (SDL_GetTicks() / 500) % 2 == 0;
  std::string typed;
  if (!nameInput.empty()) typed = " " + nameInput + (evenHalfSecond ? "_" : "");
  else typed = evenHalfSecond ? " _" : " neuer Name";
  drawText(textSlot_++, Shrunk(field), typed);
  drawButton(SaveAsButton, "Speichern unter", !nameInput.empty(), windowWidth);

  drawText(textSlot_++, mapDialogRect(ListCaption),
                 list.empty() ? " Keine gespeicherten Karten" : " Laden (Doppelklick oder \"Laden\"):");
  for (int32_t row = 0; row < Rows; ++row) {
    const SDL_Rect r = mapDialogRect(FirstRow + row);
    const int64_t entry = int64_t(top) + row;
    if (entry < 0 || entry >= int64_t(list.size())) {
      // An empty row uses one slot and a filled row two, so a change in the number of filled rows
      // shifts the later slots, whose labels are then rendered again.
      drawText(textSlot_++, r, "");
      continue;
    }
    const SavedMapEntry& saved = list[size_t(entry)];
    Fill(r, 0, 0, 0, 128);
    if (entry == selected) Fill(r, 255, 255, 255, 72);
    else if (hovered == FirstRow + row) Fill(r, 255, 255, 255, 36);
    const std::string name = (entry == selected ? "> " : "  ") + saved.displayName +
                             (saved.path == current ? "  (aktuell)" : "");
    drawText(textSlot_++, {r.x, r.y, r.w - DateWidth, r.h}, name);
    drawText(textSlot_++, {r.x + r.w - DateWidth, r.y, DateWidth, r.h}, MapDateText(saved.modified));
  }
  if (list.size() > size_t(Rows)) {
    const SDL_Rect first = mapDialogRect(FirstRow), last = mapDialogRect(FirstRow + Rows - 1);
    // 64 bits keep the products below from overflowing with a long list.
    const int64_t height = last.y + last.h - first.y, count = int64_t(list.size());
    // With a height of 200, 40 entries and top at 10 the bar begins 50 pixels down. It is at least
    // 8 pixels long, so that a long list still shows one.
    const SDL_Rect bar{first.x + first.w + 3, int(first.y + height * top / count), 4,
                       int(std::max<int64_t>(8, height * Rows / count))};
    Fill(bar, 255, 255, 255, 128);
  }
  drawText(textSlot_++, mapDialogRect(StatusLine), " " + status);
  drawButton(LoadButton, "Laden", selected >= 0, windowWidth);
  drawButton(CloseButton, "Schließen", true, windowWidth);
}
