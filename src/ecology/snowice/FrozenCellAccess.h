// What snow and ice need of the cell grid beyond the cell-access contract: the cell kinds of both grids,
// the flow's fluxes, the marked chunks, the confinement of a cell, and moving dirt along with the water.
//
//   uint8_t cellKind(x, y), snapshotKind(x, y)   0 open, 1 solid, 2 ice (both 1 outside the grid)
//   void setKind(x, y, kind)                      both grids, so they never disagree
//   float horizontalFlux(x, y), verticalFlux(x, y); void clearHorizontalFlux(x, y)
//   bool chunkMarked(x, y)                        the cell's chunk is simulated this tick
//   bool confined(x, y); float weightAbove(x, y)
//   void moveDirt(fromX, fromY, toX, toY, fraction); void moveDirtDown(x, y)
#pragma once

#include <concepts>
#include <cstdint>

#include "world/core/CellAccess.h"

namespace tn {

template <class World>
concept FrozenCellAccess = CellAccess<World> && requires(World& w, const World& cw, int x, int y, uint8_t k,
                                                         double d) {
  { cw.cellKind(x, y) } -> std::convertible_to<uint8_t>;
  { cw.snapshotKind(x, y) } -> std::convertible_to<uint8_t>;
  w.setKind(x, y, k);
  { cw.horizontalFlux(x, y) } -> std::convertible_to<float>;
  { cw.verticalFlux(x, y) } -> std::convertible_to<float>;
  w.clearHorizontalFlux(x, y);
  { cw.chunkMarked(x, y) } -> std::convertible_to<bool>;
  { cw.confined(x, y) } -> std::convertible_to<bool>;
  { cw.weightAbove(x, y) } -> std::convertible_to<float>;
  w.moveDirt(x, y, x, y, d);
  w.moveDirtDown(x, y);
};

// Empties a cell the ice or the snow took its water from: mass, next mass, wet flags and horizontal flux.
template <FrozenCellAccess World>
void EmptyCell(World& world, int x, int y) {
  world.storeDrawnMass(x, y, 0.0f);
  world.clearHorizontalFlux(x, y);
}

}  // namespace tn
