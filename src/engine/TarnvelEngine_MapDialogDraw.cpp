// Drawing the map dialog over the world and the toolbar: panel, buttons, name field, list rows, scroll bar, status.
#include <SDL.h>

#include <algorithm>

#include "engine/TarnvelEngine.h"
#include "ui/mapdialog/MapDialog.h"
#include "world/map/Map.h"

using namespace map_dialog;

namespace {
// Paints the open map dialog from the state the event handlers keep, from background to buttons,
// with later fills lying over earlier ones. Texts are cached in labels numbered by slot:
// drawMapDialog sets dialogTextSlot to 0 and each text takes the next number, so a text finds its
// label again only if as many texts come before it as last time. The blend mode set at the start
// of drawMapDialog is what makes the alpha values of Fill and Outline count.
void Fill(const SDL_Rect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  SDL_SetRenderDrawColor(g_renderer, red, green, blue, alpha);
  SDL_RenderFillRect(g_renderer, &r);
}

void Outline(const SDL_Rect& r, uint8_t alpha) {
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, alpha);
  SDL_RenderDrawRect(g_renderer, &r);
}

// Keeps content inside the one-pixel outline: 100 x 20 at (10, 10) becomes 98 x 18 at (11, 11).
SDL_Rect Shrunk(const SDL_Rect& r) { return {r.x + 1, r.y + 1, r.w - 2, r.h - 2}; }

}  // namespace

// Renders a text only if it or its rectangle differs from what the slot held last; otherwise the
// finished label is just drawn again. The three vectors share the slot as index and have to grow
// together.
void TarnvelEngine::drawDialogText(size_t slot, const SDL_Rect& rect, const std::string& text) {
  if (slot >= dialogLabels.size()) {
    dialogLabels.resize(slot + 1);
    dialogLabelTexts.resize(slot + 1);
    // A rectangle no text has: the first use renders.
    dialogLabelRects.resize(slot + 1, SDL_Rect{0, 0, -1, -1});
  }
  // The reference is taken after the resize, which may move the elements.
  std::unique_ptr<TextLabel>& label = dialogLabels[slot];
  if (!label) label = std::make_unique<TextLabel>();
  if (text != dialogLabelTexts[slot] || !SDL_RectEquals(&rect, &dialogLabelRects[slot])) {
    label->init(rect.x, rect.y, rect.w, rect.h, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
    label->printf("%s", text.c_str());
    dialogLabelTexts[slot] = text;
    dialogLabelRects[slot] = rect;
  }
  label->draw();
}

// The enabled flag changes only the look, and a disabled button does not light up under the
// pointer. Whether a click acts is decided in mapDialogSave and mapDialogLoad.
void TarnvelEngine::drawDialogButton(int32_t element, const char* text, bool enabled) {
  const SDL_Rect r = mapDialogRect(element);
  Fill(r, 255, 255, 255, !enabled ? 16 : mapListHovered == element ? 80 : 40);
  Outline(r, enabled ? 160 : 64);
  drawDialogText(dialogTextSlot++, Shrunk(r), std::string(" ") + text);
}

void TarnvelEngine::drawMapDialog() {
  if (!mapDialogOpen || !g_renderer) return;
  dialogTextSlot = 0;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  const std::string current = g_world ? g_world->currentPath : std::string();

  Fill(mapDialogRect(Background), 16, 24, 40, 232);
  Outline(mapDialogRect(Background), 128);
  drawDialogText(dialogTextSlot++, mapDialogRect(Title), " Karten speichern und laden");
  drawDialogButton(SaveButton, "Speichern", true);
  const bool isNew = current.empty() || !MapFileExists(current);
  drawDialogText(dialogTextSlot++, mapDialogRect(CurrentName),
                 "als \"" + MapDisplayName(current) + "\"" + (isNew ? " (neu)" : ""));

  const SDL_Rect field = mapDialogRect(NameField);
  Fill(field, 0, 0, 0, 192);
  Outline(field, 160);
  // Switches every 500 ms: at 1200 ms the quotient is 2 and the cursor shows, at 1700 ms it is 3
  // and the cursor is gone.
  const bool evenHalfSecond = (SDL_GetTicks() / 500) % 2 == 0;
  std::string typed;
  if (!mapNameInput.empty()) typed = " " + mapNameInput + (evenHalfSecond ? "_" : "");
  else typed = evenHalfSecond ? " _" : " neuer Name";
  drawDialogText(dialogTextSlot++, Shrunk(field), typed);
  drawDialogButton(SaveAsButton, "Speichern unter", !mapNameInput.empty());

  drawDialogText(dialogTextSlot++, mapDialogRect(ListCaption),
                 mapList.empty() ? " Keine gespeicherten Karten" : " Laden (Doppelklick oder \"Laden\"):");
  for (int32_t row = 0; row < Rows; ++row) {
    const SDL_Rect r = mapDialogRect(FirstRow + row);
    const int64_t entry = int64_t(mapListTop) + row;
    if (entry < 0 || entry >= int64_t(mapList.size())) {
      // An empty row uses one slot and a filled row two, so when the number of filled rows
      // changes, the texts after them move to other slots and are rendered anew once.
      drawDialogText(dialogTextSlot++, r, "");
      continue;
    }
    const SavedMapEntry& map = mapList[size_t(entry)];
    Fill(r, 0, 0, 0, 128);
    if (entry == mapListSelected) Fill(r, 255, 255, 255, 72);
    else if (mapListHovered == FirstRow + row) Fill(r, 255, 255, 255, 36);
    const std::string name = (entry == mapListSelected ? "> " : "  ") + map.displayName +
                             (map.path == current ? "  (aktuell)" : "");
    drawDialogText(dialogTextSlot++, {r.x, r.y, r.w - DateWidth, r.h}, name);
    drawDialogText(dialogTextSlot++, {r.x + r.w - DateWidth, r.y, DateWidth, r.h}, MapDateText(map.modified));
  }
  if (mapList.size() > size_t(Rows)) {
    const SDL_Rect first = mapDialogRect(FirstRow), last = mapDialogRect(FirstRow + Rows - 1);
    const int64_t height = last.y + last.h - first.y, count = int64_t(mapList.size());
    // The bar mirrors the visible part of the list. With a height of 200, 40 maps, top 20 and Rows
    // taken as 10, it starts 100 pixels down and is 50 long; a long list never shrinks it below 8.
    const SDL_Rect bar{first.x + first.w + 3, int(first.y + height * mapListTop / count), 4,
                       int(std::max<int64_t>(8, height * Rows / count))};
    Fill(bar, 255, 255, 255, 128);
  }
  drawDialogText(dialogTextSlot++, mapDialogRect(StatusLine), " " + mapDialogStatus);
  drawDialogButton(LoadButton, "Laden", mapListSelected >= 0);
  drawDialogButton(CloseButton, "Schließen", true);
}
