// Overlay intensities of one cell's dirt.
#include "world/dirt/DirtOverlay.h"

#include <cmath>

namespace tn {

uint8_t DirtOverlayByte(float x) {
  if (!(x > 0.0f)) return 0;
  if (x > 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(255.0f * x));
}

bool MakeDirtOverlayCell(int32_t column, int32_t row, float m, float o, float a, float d, float w,
                         DirtOverlayCell& cell) {
  if (m < 0.0005f && o < 0.0005f && d < 0.0005f && a < 0.00005f) return false;
  const bool dry = w < 1e-4f;
  const float scale = dry ? 0.5f : 0.05f * w;
  cell = DirtOverlayCell{};
  cell.column = column;
  cell.row = row;
  cell.mud = DirtOverlayByte(m / scale);
  cell.organic = DirtOverlayByte(o / scale);
  cell.deposit = DirtOverlayByte(2.0f * d);
  cell.dry = dry ? 1 : 0;
  cell.algae = dry ? 0 : DirtOverlayByte(a / (0.005f * w));
  return cell.mud != 0 || cell.organic != 0 || cell.deposit != 0 || cell.algae != 0;
}

}  // namespace tn
