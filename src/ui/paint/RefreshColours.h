// Colours the refresh thread paints cells with: water by depth, algae, mud, temperature, snow, dry dirt, ice.
#pragma once

#include <cstdint>

#include "world/core/SimulationViews.h"

// An RGBA8888 pixel: red in the top byte, alpha in the low byte; alpha 0 is an empty pixel.
constexpr uint32_t PackRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (r << 24) | (g << 16) | (b << 8) | a;
}
constexpr uint32_t RedOf(uint32_t p) { return p >> 24; }
constexpr uint32_t GreenOf(uint32_t p) { return (p >> 16) & 0xFFu; }
constexpr uint32_t BlueOf(uint32_t p) { return (p >> 8) & 0xFFu; }
constexpr uint32_t AlphaOf(uint32_t p) { return p & 0xFFu; }

// The dirt overlay of one cell in one word: organic bits 0-7, mud 8-15, dry flag 16, algae / 2 in
// 17-23, deposit 24-31. 0 means no dirt.
uint32_t PackDirtMark(const DirtOverlayCell& cell);
constexpr bool DirtMarkIsDry(uint32_t mark) { return (mark & (1u << 16)) != 0; }

// Blue that darkens with the mass / scale and turns red towards 1.5 x scale and above.
uint32_t WaterFillColour(double mass, double scale);
// Water with a wet dirt mark: green by the algae, then brown (mud, deposit) or olive (organic).
uint32_t ApplyAlgaeTint(uint32_t colour, uint32_t dirtMark);
uint32_t ApplyMudTint(uint32_t colour, uint32_t dirtMark);
// The temperature view: a mark is sixths of a degree; 255 is no value and leaves the colour.
uint32_t ApplyTemperatureColour(uint32_t colour, uint8_t mark);
// Snow of a cell: mark 2 the top of a pile, 1 below it.
uint32_t SnowColour(int32_t x, int32_t y, int mark);
// Dirt lying dry: dark olive for organic matter, brown for mud, more opaque the more there is.
uint32_t DryDirtColour(uint32_t dirtMark);

// Where an ice cell stands in its column.
struct IceCellPlace {
  int depth = 0;           // ice cells directly above it, at most 4
  bool openAbove = false;  // row 0, or an open cell above
  bool openBelow = false;  // an open cell below
};
// One pixel of an ice cell at pixel position (px, py); lowerRow tells the second pixel row of the cell.
uint32_t IcePixel(int32_t px, int32_t py, bool lowerRow, const IceCellPlace& place);
