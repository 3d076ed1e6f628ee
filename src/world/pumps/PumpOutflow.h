// Where a hose end lets its water out, and the three-step pour of an arriving parcel into those cells.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/core/CellAccess.h"
#include "world/pumps/HoseParcel.h"

// One simulation cell (column, row).
struct HoseOutflowCell {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const HoseOutflowCell&) const = default;
};

// The two outflow cells of an open end: the middle of the face of the tile beyond the end that looks
// at the hose.
struct HoseOutflowCells {
  HoseOutflowCell first;
  HoseOutflowCell second;
};

// Outflow cells of the end tile (tileX, tileY) entered from `side` (2 right, 8 left, 1 up, else down).
HoseOutflowCells HoseEndCells(int32_t tileX, int32_t tileY, int32_t side);

// Any record with tile x, y and side (a traced open end).
template <class OpenEnd>
HoseOutflowCells HoseEndCells(const OpenEnd& end) {
  return HoseEndCells(end.x, end.y, end.side);
}

namespace tn {

// Pours an arriving parcel: half of it into the first cell, the rest into the second, what is still
// left into the first again. A cell takes at most what fills it to 1.0; a cell the world refuses
// (outside, not simulated, solid or frozen) takes nothing. The parcel keeps what was not given.
// Returns the water given.
template <CellAccess Cells>
double PourParcel(HoseParcel& parcel, const HoseOutflowCells& outflow, Cells& cells) {
  const HoseOutflowCell order[3] = {outflow.first, outflow.second, outflow.first};
  double given = 0.0;
  const HoseOutflowCell* last = nullptr;
  for (int step = 0; step < 3; ++step) {
    const HoseOutflowCell& cell = order[step];
    if (!cells.isSimulatedOpen(cell.x, cell.y)) continue;
    const double want = step == 0 ? parcel.amount * 0.5 : parcel.amount - given;
    const float old = cells.mass(cell.x, cell.y);
    const double put = std::min(want, 1.0 - static_cast<double>(old));
    if (!(put > 0.0)) continue;
    const float now = old + static_cast<float>(put);
    cells.storePouredMass(cell.x, cell.y, now);
    const double gained = static_cast<double>(now) - static_cast<double>(old);
    cells.mixTemperature(cell.x, cell.y, old, gained, parcel.temperature);
    cells.addDirt(cell.x, cell.y, std::min(1.0, gained / (parcel.amount - given)), parcel.dirt);
    given += gained;
    last = &cell;
  }
  parcel.amount -= given;
  if (last != nullptr && parcel.amount <= kParcelEmpty) cells.addDirt(last->x, last->y, 1.0, parcel.dirt);
  return given;
}

}  // namespace tn
