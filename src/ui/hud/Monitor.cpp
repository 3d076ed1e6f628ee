// The monitor window's text.
#include "ui/hud/Monitor.h"

#include "util/RelaxedAccess.h"
#include "world/map/Map.h"
#include "ui/hud/StatusLine.h"

namespace {
// Last tile column and row of a world of 512 x 150 tiles.
constexpr int kLastBlockX = 511, kLastBlockY = 149;
}  // namespace

std::string MonitorText(const Map& map, const MonitorView& view) {
  int bx = view.worldPixel.x / 16, by = view.worldPixel.y / 16;
  const char* outside = "";
  // The unsigned comparison also catches negative values, which turn into huge numbers. World
  // pixel x 8192 gives column 512, which is shown as 0 with the mark "(!)"; the layer values then
  // belong to that replacement column.
  if (unsigned(bx) > unsigned(kLastBlockX)) bx = 0, outside = "(!)";
  if (unsigned(by) > unsigned(kLastBlockY)) by = 0, outside = "(!)";
  const int cx = view.worldPixel.x / 2, cy = view.worldPixel.y / 2;
  int kinds[Map::LayerCount];
  for (int layer = 0; layer < Map::LayerCount; ++layer) kinds[layer] = map.containsTile(bx, by) ? map.tileAt(bx, by, layer) : 0;
  // Beyond the map's cells (a window wider than the world) both cell layers read 0.
  const bool cellInside = cx >= 0 && cy >= 0 && cx < map.cellWidth && cy < map.cellHeight;
  // cellInside is tested first, so no index is formed for a cell outside the map. The wet flags
  // may be an empty list, which also reads as 0.
  const int cellKind = cellInside ? tn::LoadRelaxed(map.cellKind[map.cellIndex(cx, cy)]) : 0;
  const int wet = cellInside && !map.wetFlags.empty() ? tn::LoadRelaxed(map.wetFlags[map.cellIndex(cx, cy)]) : 0;
  const int vx = view.origin.x, vy = view.origin.y, w = view.drawn.x, h = view.drawn.y;

  std::string text = "                  Monitor (F3)\n\n";
  text += PanelText("  Pixel:  \tX: %04d \tY: %04d\n", view.mouse.x, view.mouse.y);
  text += PanelText("  Block:  \tX: %04d \tY: %04d\n", bx, by);
  text += PanelText("  Cell:   \tX: %04d \tY: %04d\n", cx, cy);
  text += PanelText("  B-Layer \t0: 0x%04X \t1: 0x%04X %s\n", unsigned(kinds[0]), unsigned(kinds[1]), outside);
  text += PanelText("          \t2: 0x%04X \t3: 0x%04X\n", unsigned(kinds[2]), unsigned(kinds[3]));
  text += PanelText("  C-Layer \t0: 0x%02X \t1: 0x%02X\n", unsigned(cellKind), unsigned(wet));
  text += PanelText("  Pixel-Offset: \tX1: %d \tY1: %d\n", vx, vy);
  // The second corner is inclusive: origin 100 with 800 pixels drawn ends at 899.
  text += PanelText("                \tX2: %d \tY2: %d\n", vx + w - 1, vy + h - 1);
  // These limits agree with the cell limits below at 2 pixels a cell: 2 * 4099 + 1 = 8199 and 2 *
  // 1199 + 1 = 2399. The tile columns end earlier, at pixel 511 * 16 + 15 = 8191.
  text += PanelText("  Max. Pixel:   \tX3: %d \tY3: %d\n", 8199, 2399);
  text += PanelText("  Block-Offset: \tX1: %d \tY1: %d\n", vx / 16, vy / 16);
  text += PanelText("                \tX2: %d \tY2: %d\n", vx / 16 + w / 16 - 1, vy / 16 + h / 16 - 1);
  text += PanelText("  Max. Block:   \tX3: %d \tY3: %d\n", kLastBlockX, kLastBlockY);
  text += PanelText("  Cell-Offset:  \tX1: %d \tY1: %d\n", vx / 2, vy / 2);
  text += PanelText("                \tX2: %d \tY2: %d\n", vx / 2 + w / 2 - 1, vy / 2 + h / 2 - 1);
  text += PanelText("  Max. Cell:    \tX3: %d \tY3: %d\n", 4099, 1199);
  text += PanelText("  Max. Screen:  \tW: %d \tH: %d\n", view.window.x, view.window.y);
  text += PanelText("  Status: \tabc\t%d\n", 0);
  return text;
}
