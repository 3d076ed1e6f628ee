// What one chunk's own dirt does in a transport pass, worked out before any of it is handed on.
#pragma once

#include <cstdint>

#include "world/dirt/DirtRecords.h"

namespace tn {

struct DirtTransportPlan {
  int32_t key = 0;                           // the chunk
  bool interior = false;                     // the chunk's 16 x 16 cells and the cells right of and below it lie in the grid
  bool dryDirt = false;                      // some open dry cell holds dirt
  bool anyDeposit = false;                   // some cell holds deposit (set again when dirt falls onto it)
  bool layerMoves[DirtLayerCount] = {};      // the layer holds dirt somewhere in the chunk
  double change[DirtLayerCount][256];        // per cell: what it receives from inside the chunk less what it sends
  double before[DirtLayerCount][256];        // per cell: its inflow without the change (the change is added ahead)
  // What leaves the chunk through its edges, in the order it is handed on: layer by layer, then edge
  // cell by edge cell, right, left, down and up. Only amounts that are not 0 are listed.
  struct EdgeMove {
    int8_t column, row;  // the receiving cell, from the chunk's first cell
    uint8_t layer;
    float amount;
  };
  EdgeMove edgeMoves[DirtLayerCount * 64];
  int32_t edgeMoveCount = 0;
  float depositGain[256];                    // mud that settles onto the ground below the cell
  float sink[256];                           // mud that sinks into the wet cell below
  uint8_t settling[256];                     // the cells where mud settles or sinks, in cell order
  int32_t settlingCount = 0;
  enum : uint8_t { SinkFromAbove = 1, Settles = 2 };
  uint8_t mudOps[256];                       // per cell: which of the settling's sums reach its mud inflow
  // The fold: per layer, what each cell's float could not take of its sum, in cell order.
  double residue[DirtLayerCount][256];
  int32_t residueCount[DirtLayerCount] = {};
  bool emptied = false;  // the chunk holds no dirt after the fold

  // A cell's inflow once the chunk's own moves are in: the kept sum, the change, then the settling's
  // sums as the chunk's turn makes them (the cell above's sinking mud, then what leaves this cell).
  double inflowAhead(int layer, int i) const {
    double x = before[layer][i] + change[layer][i];
    if (layer != DirtMud) return x;
    if (mudOps[i] & SinkFromAbove) x += sink[i - 16];
    if (mudOps[i] & Settles) x -= double(depositGain[i]) + double(sink[i]);
    return x;
  }
};

}  // namespace tn
