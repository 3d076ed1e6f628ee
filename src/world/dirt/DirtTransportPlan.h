// What one chunk's own dirt does in a transport pass, worked out before any of it is handed on.
#pragma once

#include <cstdint>

#include "world/dirt/DirtRecords.h"

namespace tn {

struct DirtTransportPlan {
  int32_t key = 0;                           // the chunk
  bool interior = false;                     // the chunk's 16 x 16 cells and the cells right of and below it lie in the grid
  bool dryDirt = false;                      // some open dry cell holds dirt
  bool anyDeposit = false;                   // at the grid's edge: some cell holds deposit
  // What leaves the chunk through its edges, in the order it is handed on: layer by layer, then edge
  // cell by edge cell, right, left, down and up; then the mud that sinks out of the bottom row, cell by
  // cell. Only amounts that are not 0 are listed.
  struct EdgeMove {
    int8_t column, row;  // the receiving cell, from the chunk's first cell
    uint8_t layer;
    float amount;
  };
  EdgeMove edgeMoves[DirtLayerCount * 64 + 16];
  int32_t edgeMoveCount = 0;
  // The mud that settles onto the ground below a cell, in cell order (only amounts that are not 0).
  struct Gain {
    uint8_t cell;
    float amount;
  };
  Gain gains[256];
  int32_t gainCount = 0;
  // The cells whose deposit the turn may stir (those that hold deposit or gain some), in cell order.
  struct Stir {
    enum : uint8_t { Stays, FallsApart, Stirred };
    uint8_t cell = 0;
    uint8_t way = Stays;
    float rate = 0.0f;  // Stirred: the share of the deposit stirred up (all of it from 1 on)
  };
  Stir stirs[256];
  int32_t stirCount = 0;
  // The fold: per layer, what each cell's float could not take of its sum, in cell order.
  double residue[DirtLayerCount][256];
  int32_t residueCount[DirtLayerCount] = {};
  bool emptied = false;  // the chunk holds no dirt after the fold
};

}  // namespace tn
