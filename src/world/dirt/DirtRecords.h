// The dirt the water carries: layers, sources, the sparse per-chunk record, the accounts and the totals.
#pragma once

#include <cstdint>

// The four substances, the order of every per-layer array.
enum DirtLayer : int { DirtMud = 0, DirtOrganic = 1, DirtNutrient = 2, DirtAlgae = 3, DirtLayerCount = 4 };

// Where dirt comes from, in report order.
enum DirtSource : int {
  DirtFromDung = 0,
  DirtFromCarcasses = 1,
  DirtFromDeadWood = 2,
  DirtFromLeaves = 3,
  DirtFromFungi = 4,
  DirtFromErosion = 5,
  DirtFromSplash = 6,
  DirtFromConsole = 7,
  DirtSourceCount = 8,
};

// The dirt of one 16 x 16-cell chunk; cell index (row mod 16) x 16 + column mod 16.
struct DirtChunk {
  float amount[DirtLayerCount][256] = {};
  double inflow[DirtLayerCount][256] = {};
  float flowRight[16][17] = {};
  float flowDown[16][16] = {};
  float flowUp[16][16] = {};
  float deposit[256] = {};
  uint8_t inRunList = 0;
  uint8_t flowSeen = 0;
  // In a transport pass: the slot of the plan whose changes are already in inflow ahead of the
  // chunk's turn, or -1.
  int16_t aheadPlan = -1;
  // In a transport pass: the slot of the plan that the tick threads may still be making, or -1.
  int16_t pendingPlan = -1;
};

// Ten accounts, each per layer; "in" accounts add to what should be present, "out" accounts take from it.
struct DirtAccounts {
  double added[DirtLayerCount] = {};
  double out[DirtLayerCount] = {};
  double removed[DirtLayerCount] = {};
  double decayed[DirtLayerCount] = {};
  double plants[DirtLayerCount] = {};
  double toEarth[DirtLayerCount] = {};
  double formed[DirtLayerCount] = {};
  double plankton[DirtLayerCount] = {};
  double algae[DirtLayerCount] = {};
  double rounding[DirtLayerCount] = {};
};

// What is present and what was booked, per layer.
struct DirtTotals {
  double inCells[DirtLayerCount] = {};
  double inAir[DirtLayerCount] = {};
  double inHoses[DirtLayerCount] = {};
  double added[DirtLayerCount] = {};
  double out[DirtLayerCount] = {};
  double removed[DirtLayerCount] = {};
  double decayed[DirtLayerCount] = {};
  double plants[DirtLayerCount] = {};
  double toEarth[DirtLayerCount] = {};
  double formed[DirtLayerCount] = {};
  double plankton[DirtLayerCount] = {};
  double algae[DirtLayerCount] = {};
  double inEarth[DirtLayerCount] = {};
  double sediment = 0.0;
  double rounding[DirtLayerCount] = {};
  int32_t chunkCount = 0;
  int32_t dryCellsWithDirt = 0;
};
