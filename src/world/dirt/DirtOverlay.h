// How one cell's dirt looks in the renderer's overlay: intensities 0..255 from the amounts and the water.
#pragma once

#include <cstdint>

#include "world/dirt/DirtRecords.h"
#include "world/core/SimulationViews.h"

namespace tn {

// 0 for x <= 0 (or not a number), 255 for x > 1, else 255 x rounded half away from zero.
uint8_t DirtOverlayByte(float x);

// Fills the overlay record of an open cell with mud m, organic o, algae a, deposit d and water w.
// Returns false when the cell shows nothing (all amounts below the visibility limits or all bytes 0).
bool MakeDirtOverlayCell(int32_t column, int32_t row, float m, float o, float a, float d, float w,
                         DirtOverlayCell& cell);

}  // namespace tn
