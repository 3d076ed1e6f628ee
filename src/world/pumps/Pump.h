// Pumps, the water parcels travelling in their hoses, and the map from pump tile to parcel queue.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "world/map/Hose.h"

// One pump tile with the hose network hanging on it.
struct Pump {
  int32_t column = 0;  // tile
  int32_t row = 0;
  uint8_t hasHose = 0;  // the network has at least one open end
  std::vector<HoseOpenEnd> openEnds;
  std::vector<HoseCell> cells;
};

// Water travelling in a hose towards one open end.
struct HoseParcel {
  double amount = 0.0;  // cell units
  int32_t end = 0;      // index into the pump's open ends
  int32_t delay = 0;    // ticks until it arrives
  double dirt[4] = {};  // by DirtLayer
  float temperature = -1000.0f;  // -1000 = unset
};

// Pump tile (column, row) -> parcels in arrival order.
using HoseMap = std::map<std::pair<int32_t, int32_t>, std::deque<HoseParcel>>;
