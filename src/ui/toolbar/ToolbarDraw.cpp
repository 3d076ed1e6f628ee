// Drawing of the toolbar with its icons, menus and hover caption, and of the speed bar.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "ui/toolbar/Toolbar.h"
#include "ui/paint/AnimalSpriteSource.h"
#include "ui/paint/MapScene.h"
#include "ui/paint/RenderTarget.h"
#include "ui/text/LabelText.h"
#include "ui/toolbar/ToolbarCaption.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/core/CA.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace {
// Paints the toolbar panel, its open menu and the speed bar from the state that hover and clicks
// leave in Toolbar. draw() goes through the table rows, picks an icon and a selected look for each
// row it shows, adds the hover caption and ends with drawMenus(). drawSpeedBar() is separate and
// asks the simulation for its factor. Both use captionLabel for hover text, so ShowLabel()
// compares place and text before it renders. Everything goes to g_renderer, and the three methods
// return early while that is null.
constexpr int kMaxMenuEntries = 8;

// The Info tool's arrow, 2 x 2 pixels a character: "X" dark edge, "#" white.
constexpr const char* kArrow[16] = {
    "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......", "X####X......",
    "X#####X.....", "X######X....", "X#######X...", "X########X..", "X#####XXXXX.", "X##X##X.....",
    "X#X.X##X....", "XX..X##X....", "X....X##X...", ".....XXXX...",
};

void SetToolbarColour(SDL_Color c) { SDL_SetRenderDrawColor(g_renderer, c.r, c.g, c.b, c.a); }

void FillToolbarRect(const SDL_Rect& rect, SDL_Color c) {
  SetToolbarColour(c);
  SDL_RenderFillRect(g_renderer, &rect);
}

void OutlineToolbarRect(const SDL_Rect& rect, SDL_Color c) {
  SetToolbarColour(c);
  SDL_RenderDrawRect(g_renderer, &rect);
}

void ToolbarLine(int x1, int y1, int x2, int y2) { SDL_RenderDrawLine(g_renderer, x1, y1, x2, y2); }

// The 12 x 16 characters become 24 x 32 pixels, placed 7 from the left and 2 from the top of the
// 36-pixel button. Dots are skipped, so the button's background shows there.
void DrawArrowIcon(const SDL_Rect& r) {
  for (int line = 0; line < 16; ++line)
    for (int column = 0; kArrow[line][column] != '\0'; ++column) {
      const char c = kArrow[line][column];
      if (c == '.') continue;
      const SDL_Color colour = c == 'X' ? SDL_Color{16, 16, 16, 255} : SDL_Color{255, 255, 255, 255};
      FillToolbarRect({r.x + 7 + 2 * column, r.y + 2 + 2 * line, 2, 2}, colour);
    }
}

void DrawDisketteIcon(const SDL_Rect& r) {
  const SDL_Rect body{r.x + 6, r.y + 6, 24, 24};
  FillToolbarRect(body, {40, 72, 144, 255});
  OutlineToolbarRect(body, {16, 24, 48, 255});
  FillToolbarRect({r.x + 12, r.y + 6, 12, 8}, {200, 204, 212, 255});
  FillToolbarRect({r.x + 18, r.y + 7, 3, 6}, {40, 72, 144, 255});
  FillToolbarRect({r.x + 10, r.y + 18, 16, 10}, {244, 240, 228, 255});
}

void DrawAnimalIcon(const SDL_Rect& r, int group, int species) {
  // The frame source may be unset or may have no sprite for this choice; the button then stays
  // without an icon.
  const LetterSprite* sprite = g_animalSprites.frame ? g_animalSprites.frame(group, species) : nullptr;
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return;
  const double s = AnimalIconScale(sprite->width, sprite->height);
  const int left = r.x + int((36 - sprite->width * s) / 2), top = r.y + int((36 - sprite->height * s) / 2);
  // Species 0 is the random choice and has no colours of its own, so it shares variant 0 with
  // species 1; species 2 gives variant 1.
  const int variant = std::max(species - 1, 0);
  for (int j = 0; j < sprite->height; ++j)
    for (int i = 0; i < sprite->width; ++i) {
      const char letter = sprite->rows[j][i];
      if (letter == '.') continue;
      const uint32_t colour = AnimalLetterColour(group, variant, 0, letter, i, j);
      if (colour == 0) continue;
      // Both edges are rounded from the same products, so neighbouring cells meet without gaps: at
      // scale 1.5, cell 0 covers 0 to 1 and cell 1 covers 1 to 3. Below scale 1 a cell can shrink
      // to nothing, so the width and height are held at 1 or more.
      const int x1 = int(i * s), y1 = int(j * s), x2 = int((i + 1) * s), y2 = int((j + 1) * s);
      // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in the low byte;
      // the casts to Uint8 cut off the rest.
      FillToolbarRect({left + x1, top + y1, std::max(1, x2 - x1), std::max(1, y2 - y1)},
           {Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour), 255});
    }
}

void DrawTilePicture(const Map& map, const MapScene& scene, int kind, const SDL_Rect& to) {
  // The kind is checked against both the map's count and the sprite list, since either may be the
  // shorter one.
  if (kind < 0 || kind >= map.kindCount || size_t(kind) >= scene.tileSprites.size()) return;
  const TileSprite& picture = scene.tileSprites[size_t(kind)];
  if (picture.texture) SDL_RenderCopy(g_renderer, picture.texture, &picture.source, &to);
}

void DrawChoiceMarker(const SDL_Rect& r) {
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 224);
  // Five shrinking lines form a small triangle in the button's lower right corner: 5 pixels wide
  // at y + 30, down to a single pixel at y + 34. It marks a row that has a menu.
  for (int k = 0; k < 5; ++k) ToolbarLine(r.x + 34 - k, r.y + 34 - k, r.x + 34, r.y + 34 - k);
}

// Renders the label again only when its place or text changed, then draws it.
void ShowLabel(TextLabel& label, const SDL_Rect& at, const std::string& text) {
  // Position and size are set before printf, so the text is rendered for the new box.
  if (label.x() != at.x || label.y() != at.y || label.width() != at.w || label.height() != at.h) {
    label.setPosition(at.x, at.y);
    label.place(-1, -1, at.w, at.h);
  }
  if (label.text() != text || !label.texture()) label.printf("%s", text.c_str());
  label.draw();
}
}  // namespace

void Toolbar::draw(const Map& map, const MapScene& scene, bool mapDialogShown) {
  if (!showToolbar || !g_renderer || map.kindCount <= 0) return;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  FillToolbarRect(ToolbarPanelRect(), {0, 0, 0, 96});
  const auto& tools = ToolbarTools();
  // The group being placed, or the last one used when none is, so the animals row has an icon in
  // either case.
  const int group = placingAnimalGroup >= 0 ? placingAnimalGroup : lastAnimalGroup;
  for (int row = 0; row < ToolbarRowCount; ++row) {
    const ToolbarTool& tool = tools[size_t(row)];
    if (tool.code == ToolSeparator) continue;
    // For the ground row this is the tile kind in use, which then selects both the picture and the
    // highlight.
    const int code = toolCodeOfRow(row);
    const SDL_Rect r = toolRect(row);
    // Tile rows whose kind the map does not have are left out. Negative codes are Info, maps and
    // animals, which depend on no tile kind.
    if (code >= 0 && code >= map.kindCount) continue;
    bool selected = false;
    switch (tool.code) {
      case ToolInfo: selected = infoMode; break;
      case ToolMaps: selected = mapDialogShown; break;
      case ToolAnimals: selected = placingAnimalGroup >= 0; break;
      default:
        // A tile row counts as selected only outside Info mode and animal placing, because
        // currentTool keeps its value during both. Hose kinds are treated as one, so the hose row
        // stays lit for whichever of them is current.
        selected = !infoMode && placingAnimalGroup < 0 &&
                   (currentTool == code || (IsHoseKind(currentTool) && IsHoseKind(code)));
    }
    if (selected) FillToolbarRect(r, {255, 255, 255, 80});
    else if (row == hoveredTool) FillToolbarRect(r, {255, 255, 255, 40});
    switch (tool.code) {
      case ToolInfo: DrawArrowIcon(r); break;
      case ToolMaps: DrawDisketteIcon(r); break;
      case ToolAnimals: DrawAnimalIcon(r, group, speciesChoice[size_t(group)]); break;
      // The x of 16 is the button's left edge of 14 plus 2, which centres the 32-pixel picture in
      // the 36-pixel button.
      default: DrawTilePicture(map, scene, code, {16, r.y + 2, 32, 32});
    }
    if (!tool.subChoices.empty()) DrawChoiceMarker(r);
    if (selected) OutlineToolbarRect(r, {255, 255, 255, 255});
  }

  // The caption starts at x = 58, the same column as the menus, so it is held back while one is
  // open.
  if (hoveredTool >= 0 && hoveredTool < ToolbarRowCount && openToolRow < 0 && !mapDialogShown) {
    const ToolbarTool& tool = tools[size_t(hoveredTool)];
    std::string caption = tool.caption ? tool.caption : "";
    if (tool.code == ToolAnimals) {
      caption += std::string(": ") + tool.subChoices[size_t(group)];
      const int species = speciesChoice[size_t(group)];
      const auto& list = AnimalSpeciesList(group);
      // Index 0, the random choice, adds nothing. Group 0 with species 1 reads "Tiere: Vogel,
      // Amsel", with species 0 just "Tiere: Vogel".
      if (species > 0 && species < int(list.size())) caption += std::string(", ") + list[size_t(species)];
    } else if (tool.code == ToolGround) {
      const int kind = toolCodeOfRow(hoveredTool);
      // The name is found by tile kind and not by the stored index, because toolCodeOfRow()
      // prefers the current tool to that index.
      for (size_t i = 0; i < tool.subValues.size(); ++i)
        if (tool.subValues[i] == kind) caption += std::string(": ") + tool.subChoices[i];
    } else if (!tool.subChoices.empty()) {
      const int chosen = subChoice[size_t(hoveredTool)];
      if (chosen > 0 && chosen < tool.subChoiceCount()) caption += std::string(": ") + tool.subChoices[size_t(chosen)];
    }
    ShowLabel(*captionLabel, {58, ToolRowTop(hoveredTool) + 7, 200, 22}, " " + Utf8ToLatin1(caption));
  }
  // Drawn last, so the menu lies over the panel.
  drawMenus(map, scene);
}

void Toolbar::drawMenus(const Map& map, const MapScene& scene) {
  if (!showToolbar || !g_renderer || openToolRow < 0 || openToolRow >= ToolbarRowCount) return;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  const ToolbarTool& tool = ToolbarTools()[size_t(openToolRow)];
  const int group = placingAnimalGroup >= 0 ? placingAnimalGroup : lastAnimalGroup;
  const int shownRowCode = toolCodeOfRow(openToolRow);
  // The limit is the size of the label arrays, which are indexed by entry. The longest list in the
  // table, the flowers, has 7.
  for (int i = 0; i < std::min(tool.subChoiceCount(), kMaxMenuEntries); ++i) {
    const SDL_Rect e = subChoiceRect(i);
    bool selected = false, highlighted = i == hoveredSubChoice, opensList = false;
    if (tool.code == ToolAnimals) {
      selected = i == group;
      // The open group stays highlighted while the pointer is over its species, when no group
      // entry is hovered any more.
      highlighted = highlighted || i == openAnimalGroup;
      // A group with a single species gets no list mark, as there is nothing to choose.
      opensList = AnimalSpeciesList(i).size() > 1;
    } else if (tool.code == ToolGround) {
      selected = tool.subValues[size_t(i)] == shownRowCode;
    } else {
      selected = i == subChoice[size_t(openToolRow)];
    }
    DrawToolbarCaption(subChoiceLabels[size_t(i)], e, selected, highlighted, tool.subChoices[size_t(i)], opensList);
    // The picture is a 20-pixel square at the entry's right end, drawn after the caption box so
    // that the box does not cover it.
    if (tool.code == ToolGround)
      DrawTilePicture(map, scene, tool.subValues[size_t(i)], {e.x + e.w - e.h, e.y + 1, e.h - 2, e.h - 2});
  }
  if (tool.code != ToolAnimals || openAnimalGroup < 0) return;
  const auto& species = AnimalSpeciesList(openAnimalGroup);
  for (int i = 0; i < std::min(int(species.size()), kMaxMenuEntries); ++i) {
    // The open group may be one the pointer merely passed over, so its species is marked only if
    // that group is also the one in use.
    const bool selected = openAnimalGroup == group && i == speciesChoice[size_t(group)];
    DrawToolbarCaption(speciesLabels[size_t(i)], speciesRect(i), selected, i == hoveredSpecies, species[size_t(i)], false);
  }
}

void Toolbar::drawSpeedBar(CA& ca, bool paused) {
  if (!g_renderer) return;
  double factor = 1.0;
  // Without a factor from the simulation the bar shows normal speed.
  if (!ca.timeStep(factor)) factor = 1.0;
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  static constexpr int kHalfHeights[7] = {4, 3, 3, 2, 1, 1, 0};
  for (int i = 0; i < SpeedButtonCount; ++i) {
    // The factor field gets neither button background nor icon; speedLabel fills it below.
    if (i == SpeedFactorField) continue;
    const SDL_Rect r = SpeedButtonRect(i);
    FillToolbarRect(r, {0, 0, 0, Uint8(i == hoveredSpeedButton ? 160 : 96)});
    const bool lit = (i == 0 && paused) || (i == 4 && factor <= 1);
    const SDL_Color icon{255, 255, 255, Uint8(lit ? 255 : 208)};
    SetToolbarColour(icon);
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    switch (i) {
      case 0:
        if (paused) {
          for (int k = 0; k < 9; ++k) {
            // Half the height of column k, in whole pixels: 5 at k = 0, 3 at k = 4 and 0 at k = 8,
            // which makes a triangle pointing right.
            const int hk = (45 - 5 * k) / 8;
            ToolbarLine(cx - 3 + k, cy - hk, cx - 3 + k, cy + hk);
          }
        } else {
          FillToolbarRect({cx - 4, cy - 5, 3, 11}, icon);
          FillToolbarRect({cx + 1, cy - 5, 3, 11}, icon);
        }
        break;
      case 1:  // pointing left: the tips at cx - 6 and cx
        for (int k = 0; k < 7; ++k) {
          ToolbarLine(cx - k, cy - kHalfHeights[k], cx - k, cy + kHalfHeights[k]);
          ToolbarLine(cx + 6 - k, cy - kHalfHeights[k], cx + 6 - k, cy + kHalfHeights[k]);
        }
        break;
      case 3:  // pointing right: the tips at cx and cx + 6
        for (int k = 0; k < 7; ++k) {
          ToolbarLine(cx - 6 + k, cy - kHalfHeights[k], cx - 6 + k, cy + kHalfHeights[k]);
          ToolbarLine(cx + k, cy - kHalfHeights[k], cx + k, cy + kHalfHeights[k]);
        }
        break;
      case 4:
        // The first two strokes draw a "1", the last two a smaller cross beside it.
        ToolbarLine(cx - 5, cy - 5, cx - 5, cy + 5);
        ToolbarLine(cx - 7, cy - 3, cx - 5, cy - 5);
        ToolbarLine(cx - 1, cy - 1, cx + 5, cy + 5);
        ToolbarLine(cx - 1, cy + 5, cx + 5, cy - 1);
        break;
      default: break;
    }
    if (lit) OutlineToolbarRect(r, icon);
  }
  // shownTimeLapse starts at -1, so the first call with a factor of 1 already differs and gives
  // the label its place and text. Later calls render only when the factor changes.
  if (factor != shownTimeLapse) {
    const SDL_Rect field = SpeedButtonRect(SpeedFactorField);
    speedLabel->setPosition(field.x, field.y);
    speedLabel->place(-1, -1, field.w, field.h);
    speedLabel->printf(" x%g", factor);
    shownTimeLapse = factor;
  }
  speedLabel->draw();
  // The caption is null for the factor field and for -1, so hovering there shows no text. At y =
  // 36 the caption sits 4 pixels below the bar, which ends at 32.
  const char* caption = SpeedButtonCaption(hoveredSpeedButton, paused);
  if (hoveredSpeedButton >= 0 && caption)
    ShowLabel(*captionLabel, {SpeedButtonRect(hoveredSpeedButton).x, 36, 110, 22}, std::string(" ") + caption);
}
