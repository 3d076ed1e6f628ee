// The toolbar table with its German captions, the animal species, and the toolbar and speed-bar geometry.
#include "ui/toolbar/ToolbarTable.h"

#include "world/map/TileKind.h"

namespace {
// Holds the toolbar's content and works out the positions that both drawing and hit tests use, so
// the two agree. Rows are addressed by their index in the table, and their tops follow from the
// kinds of the rows before them. Moving or adding a row therefore shifts the geometry and the
// meaning of stored row indices, and the row count constant has to match.
constexpr int kFirstRowTop = 99;
constexpr int kSeparatorHeight = 10;
constexpr int kEntryHeight = 36;
constexpr int kPanelTop = 95;
constexpr int kSpeedBarTop = 10;
constexpr int kSpeedBarHeight = 22;
constexpr int kSpeedButtonWidths[SpeedButtonCount] = {24, 24, 48, 24, 30};
constexpr int kSpeedBarLeft = 356;
constexpr int kSpeedButtonGap = 2;

const char* const kRandom = "Zuf\u00e4llig";
}  // namespace

const std::vector<ToolbarTool>& ToolbarTools() {
  // Built on the first call and kept, so pointers and references to rows stay valid. Row loops run
  // to ToolbarRowCount and index this list, so it must hold at least that many rows. The ground
  // row's captions and values are paired by position, and a stored choice is an index into these
  // lists, so reordering entries changes what it means.
  static const std::vector<ToolbarTool> tools = {
      {ToolInfo, "Info (Pfeil)", {}, {}},
      {ToolMaps, "Karten (Speichern/Laden)", {}, {}},
      {ToolSeparator, nullptr, {}, {}},
      {ToolGround,
       "Boden",
       {"Stein", "Eis", "Erde", "Durchlass", "Durchlass oben"},
       {TileStone, TileIceBlock, TileEarth, TileCulvert, TileCulvertOpenTop}},
      {ToolSeparator, nullptr, {}, {}},
      {TileSpring, "Quelle", {}, {}},
      {TilePump, "Pumpe", {}, {}},
      {TileHoseFirst, "Schlauch", {}, {}},
      {ToolSeparator, nullptr, {}, {}},
      {TileSeedDeciduous, "Laubbaum", {kRandom, "Buche", "Eiche", "Birke", "Ahorn"}, {}},
      {TileSeedConifer, "Nadelbaum", {kRandom, "Fichte", "Tanne", "Kiefer"}, {}},
      {TileSeedBush, "Busch", {kRandom, "rote Beeren", "blaue Beeren"}, {}},
      {TileSeedFlower,
       "Blumen",
       {kRandom, "Mohn", "L\u00f6wenzahn", "Kornblume", "Margerite", "Glockenblume", "Ringelblume"},
       {}},
      {TileFungusSeed, "Pilz", {kRandom, "Fliegenpilz", "Steinpilz", "Hutpilze"}, {}},
      {ToolSeparator, nullptr, {}, {}},
      {ToolAnimals, "Tiere", {"Vogel", "Fisch", "Maus", "Hase", "Reh", "Fuchs"}, {}},
      {ToolSeparator, nullptr, {}, {}},
      {TileSun, "Sonne", {}, {}},
  };
  return tools;
}

const std::vector<const char*>& AnimalSpeciesList(int group) {
  // The lists are in the order of the animals row's sub-choices, since a menu index is used as the
  // group here. The last two groups have no random entry, so their index 0 is the species itself.
  static const std::vector<const char*> species[AnimalGroupCount] = {
      {kRandom, "Amsel", "Blaumeise", "Rotkehlchen", "Spatz"},
      {kRandom, "Rotauge", "Barsch", "Karpfen", "Stichling", "Hecht"},
      {kRandom, "Waldmaus", "Feldmaus", "R\u00f6telmaus"},
      {kRandom, "Feldhase", "Wildkaninchen"},
      {"Reh"},
      {"Fuchs"},
  };
  static const std::vector<const char*> none;
  return group >= 0 && group < AnimalGroupCount ? species[group] : none;
}

int ToolIndexByName(const std::string& caption) {
  const auto& tools = ToolbarTools();
  for (int row = 0; row < int(tools.size()); ++row)
    if (tools[size_t(row)].caption && caption == tools[size_t(row)].caption) return row;
  return -1;
}

int ToolRowWithChoices(int code) {
  const auto& tools = ToolbarTools();
  for (int row = 0; row < int(tools.size()); ++row)
    if (tools[size_t(row)].code == code && !tools[size_t(row)].subChoices.empty()) return row;
  return -1;
}

int ToolRowTop(int row) {
  const auto& tools = ToolbarTools();
  int top = kFirstRowTop;
  // Row 3 has two entries and one separator before it: 99 + 36 + 36 + 10 = 181. A row past the end
  // stops at the lower edge of the last row.
  for (int r = 0; r < row && r < int(tools.size()); ++r)
    top += tools[size_t(r)].code == ToolSeparator ? kSeparatorHeight : kEntryHeight;
  return top;
}

SDL_Rect ToolbarPanelRect() {
  // The last row's top is 581, so the panel ends at 621 and is 526 high, which leaves 4 pixels
  // below the last button.
  const int bottom = ToolRowTop(ToolbarRowCount - 1) + 40;
  return {10, kPanelTop, 44, bottom - kPanelTop};
}

SDL_Rect SpeedButtonRect(int index) {
  if (index < 0 || index >= SpeedButtonCount) return {0, 0, 0, 0};
  int x = kSpeedBarLeft;
  // Slot 3 starts at 356 + 26 + 26 + 50 = 458, each earlier slot adding its width and the gap of
  // 2.
  for (int i = 0; i < index; ++i) x += kSpeedButtonWidths[i] + kSpeedButtonGap;
  return {x, kSpeedBarTop, kSpeedButtonWidths[index], kSpeedBarHeight};
}

const char* SpeedButtonCaption(int index, bool paused) {
  switch (index) {
    // Names what a click would do next, so it changes with the pause state.
    case 0: return paused ? "Weiter" : "Pause";
    case 1: return "Langsamer";
    case 3: return "Schneller";
    case 4: return "Normal (x1)";
    default: return nullptr;
  }
}
