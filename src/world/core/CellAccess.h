// The cell-access contract: what a pass of the world needs of the cell grid, the chunks, the dirt, the
// water temperature, the reservoir and the clocks. Passes are templates on a World that satisfies it, so
// the simulation (SimCells) and the tests (a fake world of their own) run the same code.
//
//   int gridWidth(), gridHeight()          cells
//   bool isOpen(x, y)                      inside the grid and open for water (not solid, not ice)
//   bool isSimulatedOpen(x, y)             isOpen and in a chunk simulated this tick
//   float mass(x, y)                       0 outside the grid
//   void storePouredMass(x, y, float)      both mass grids; sets both wet flags above 1e-4
//   void storeDrawnMass(x, y, float)       both mass grids; clears both wet flags at 1e-4 or less
//   float temperature(x, y)                -1000 when unset
//   void mixTemperature(x, y, float oldMass, double inflow, float temperature)
//   void addDirt(x, y, double fraction, double store[4]); void takeDirt(x, y, double fraction, double store[4])
//   void wakeChunk(x, y); void rearmChunk(x, y)
//   void toReservoir(double water)         compensated addition
//   void bookDirtRounding(const double dirt[4]); void bookDirtRemoved(const double dirt[4])
//   void bookDirtOut(const double dirt[4])  dirt that left the world across the grid's border
//   double totalTime(), timeStep(), yearFraction()   the clocks, in time units (year fraction 0..1)
//
// PourIntoCell and DrawFromCell below move water between a cell and a double store and say exactly
// what the float cell took or gave, so the caller books the rounding and the balance never drifts;
// DrinkFromCell is the one way birds, fish and walkers drink from a cell.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

namespace tn {

template <class World>
concept CellAccess = requires(World& w, const World& cw, int x, int y, float m, double d, double store[4],
                              const double dirt[4]) {
  { cw.gridWidth() } -> std::convertible_to<int>;
  { cw.gridHeight() } -> std::convertible_to<int>;
  { cw.isOpen(x, y) } -> std::convertible_to<bool>;
  { cw.isSimulatedOpen(x, y) } -> std::convertible_to<bool>;
  { cw.mass(x, y) } -> std::convertible_to<float>;
  w.storePouredMass(x, y, m);
  w.storeDrawnMass(x, y, m);
  { cw.temperature(x, y) } -> std::convertible_to<float>;
  w.mixTemperature(x, y, m, d, m);
  w.addDirt(x, y, d, store);
  w.takeDirt(x, y, d, store);
  w.wakeChunk(x, y);
  w.rearmChunk(x, y);
  w.toReservoir(d);
  w.bookDirtRounding(dirt);
  w.bookDirtRemoved(dirt);
  w.bookDirtOut(dirt);
  { cw.totalTime() } -> std::convertible_to<double>;
  { cw.timeStep() } -> std::convertible_to<double>;
  { cw.yearFraction() } -> std::convertible_to<double>;
};

// Pours amount into the cell and returns what the cell really gained, (double) new - (double) old; the
// caller books amount minus that (the float rounding) where the water came from.
template <CellAccess World>
double PourIntoCell(World& world, int x, int y, double amount) {
  const float old = world.mass(x, y);
  const float now = static_cast<float>(static_cast<double>(old) + amount);
  world.storePouredMass(x, y, now);
  return static_cast<double>(now) - static_cast<double>(old);
}

// Lowers the cell to newMass (never below 0) and returns what it gave, (double) old - (double) new.
template <CellAccess World>
double DrawFromCell(World& world, int x, int y, float newMass) {
  const float old = world.mass(x, y);
  const float now = newMass > 0.0f ? newMass : 0.0f;
  world.storeDrawnMass(x, y, now);
  return static_cast<double>(old) - static_cast<double>(now);
}

// The contract plus the cell kind (0 open, 2 frozen, else solid) and whether the cell's chunk is awake,
// which drinking needs.
template <class World>
concept DrinkCellAccess = CellAccess<World> && requires(const World& w, int x, int y) {
  { w.cellKind(x, y) } -> std::convertible_to<uint8_t>;
  { w.chunkMarked(x, y) } -> std::convertible_to<bool>;
};

// Up to amount from a cell in the grid whose chunk is awake and that is not frozen: the cell keeps the
// rest (a rest of 1e-4 or less loses its wet flags) and the drinker gets exactly what the float cell gave.
template <DrinkCellAccess World>
double DrinkFromCell(World& cells, int x, int y, double amount) {
  if (x < 0 || y < 0 || x >= cells.gridWidth() || y >= cells.gridHeight()) return 0.0;
  if (!cells.chunkMarked(x, y) || cells.cellKind(x, y) == 2) return 0.0;
  const float water = cells.mass(x, y);
  if (water <= 0.0f || amount <= 0.0) return 0.0;
  return DrawFromCell(cells, x, y, float(std::max(0.0, double(water) - amount)));
}

}  // namespace tn
