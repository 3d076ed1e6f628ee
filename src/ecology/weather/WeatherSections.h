// The weather's sections of the water-state blob: the falling drops and the vapour store.
#pragma once

#include <cstdint>
#include <vector>

#include "ecology/weather/WeatherRecords.h"
#include "world/state/BlobStream.h"

namespace tn {

// u32 n, then per drop that is no splash particle: f64 x, y, vx, vy, water, u8 flags (1 drip, 2 snow).
// A value the reader would refuse is written as the nearest one it takes (a position or speed) or 0 (water).
void WriteDropSection(const std::vector<FallingDrop>& drops, BlobWriter& out, int32_t width, int32_t height);
// Appends the stored drops as fresh falling drops. Fails on a short read, a value that is no number,
// a negative water, a drop far outside the grid of width x height cells or faster than 1000 cells a tick.
bool ReadDropSection(BlobReader& in, std::vector<FallingDrop>& drops, int32_t width, int32_t height);

// u32 n (the number of columns), n f64.
void WriteVapourSection(const std::vector<double>& vapour, BlobWriter& out);
// The count must equal the number of columns; every value an amount.
bool ReadVapourSection(BlobReader& in, std::vector<double>& vapour);

}  // namespace tn
