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
  // In a transport pass, what the chunk's plan worked out for its turn: per cell, what it receives from
  // inside the chunk less what it sends (for the layers whose bit is set in turnLayers), and the mud
  // that settles (for the cells of settlingOps, when turnSettles is set).
  double change[DirtLayerCount][256] = {};
  float flowRight[16][17] = {};
  float flowDown[16][16] = {};
  float flowUp[16][16] = {};
  float depositGain[256] = {};  // mud that settles onto the ground below the cell
  float sink[256] = {};         // mud that sinks into the wet cell below
  enum : uint8_t { SinkFromAbove = 1, Settles = 2 };
  uint8_t settlingOps[256] = {};  // per cell: which of the settling's sums reach its mud
  uint8_t turnLayers = 0;
  uint8_t turnSettles = 0;
  float deposit[256] = {};
  // Written only by the ticking thread during a transport pass (the plan threads write the fields
  // above), so that its many small writes here never wait for another core's line.
  alignas(64) uint8_t inRunList = 0;
  uint8_t flowSeen = 0;
  // In a transport pass: the slot of the plan that the tick threads may still be making, or -1.
  int16_t pendingPlan = -1;
  // In a transport pass: the first and the last entry of the chunk's inflow in the pass's log, or -1.
  int32_t inflowFirst = -1, inflowLast = -1;
};

// One amount handed to a cell of a chunk in a transport pass, or the chunk's turn (when its plan's
// change and settling come in). A chunk's entries are chained in the order they were made, and its
// cells' sums are added up from them when the pass folds the chunk.
struct DirtInflowEntry {
  static constexpr uint16_t Turn = 0xFFFF;
  double amount = 0.0;
  int32_t next = -1;
  uint16_t cell = Turn;  // layer x 256 + cell index, or Turn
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
