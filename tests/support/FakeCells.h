// A small world of cells behind the cell-access contract, for exact-number tests of the passes without
// the simulation object: masses, temperatures, dirt, solid and sleeping cells, clocks, the water quality a
// fish feels, and a record of what the pass poured, woke and re-armed.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "world/core/CellAccess.h"

namespace tn::test {

// Holds a grid in plain containers that a test can fill directly, run a pass over and then
// inspect. Masses, temperatures and dirt lie in dense row-major arrays, while kinds, fluxes,
// weights and sleep are sparse sets and maps where a missing entry means the default. Dirt travels
// through a caller's store of four amounts, so what leaves a cell arrives there, and the booking
// methods add up what they are handed. Methods that index the arrays without calling inside() need
// a cell within the grid.
struct FakeCells {
  int width;
  int height;
  std::vector<float> masses;
  std::vector<float> temperatures;
  std::vector<std::array<double, 4>> dirt;
  std::set<std::pair<int, int>> closed;    // solid or frozen
  std::set<std::pair<int, int>> sleeping;  // open, but in a chunk not simulated this tick
  std::map<std::pair<int, int>, uint8_t> kinds;  // cell kinds other than open (1 solid, 2 ice) and closed
  std::map<std::pair<int, int>, float> horizontalFluxes;
  std::map<std::pair<int, int>, float> verticalFluxes;
  std::map<std::pair<int, int>, float> weights;  // weight above a confined cell
  std::map<std::pair<int, int>, float> chunkMaxFlux;  // by chunk (16 x 16 cells)
  std::vector<std::pair<int, int>> pours;
  std::vector<std::pair<int, int>> woken;
  std::vector<std::pair<int, int>> rearmed;
  double reservoir = 0.0;
  std::array<double, 4> rounding{};
  std::array<double, 4> removed{};
  std::array<double, 4> out{};
  double clockTotal = 40000.0;
  double clockStep = 1.0;
  double clockYearFraction = 0.1;
  std::set<std::pair<int, int>> coldForFish;  // cells too cold for a fish
  double oxygen = 1.0;                        // the oxygen level of every cell

  // -1000 marks a cell without a temperature: temperature() also gives it outside the grid, and
  // mixTemperature does not store it. The size is multiplied in size_t, so a large grid does not
  // overflow int.
  FakeCells(int w, int h)
      : width(w), height(h), masses(size_t(w) * h, 0.0f), temperatures(size_t(w) * h, -1000.0f),
        dirt(size_t(w) * h) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  size_t at(int x, int y) const { return size_t(y) * width + x; }

  int gridWidth() const { return width; }
  int gridHeight() const { return height; }
  bool isOpen(int x, int y) const { return inside(x, y) && cellKind(x, y) == 0; }
  bool isSimulatedOpen(int x, int y) const { return isOpen(x, y) && !sleeping.count({x, y}); }
  float mass(int x, int y) const { return inside(x, y) ? masses[at(x, y)] : 0.0f; }
  const float* massRow(int y) const { return masses.data() + at(0, y); }
  void storePouredMass(int x, int y, float m) {
    masses[at(x, y)] = m;
    pours.emplace_back(x, y);
  }
  void storeDrawnMass(int x, int y, float m) { masses[at(x, y)] = m; }
  float temperature(int x, int y) const { return inside(x, y) ? temperatures[at(x, y)] : -1000.0f; }
  void mixTemperature(int x, int y, float, double, float t) {
    // The new value replaces the old one without any blending, so a test can expect exactly the
    // number passed in.
    if (t != -1000.0f) temperatures[at(x, y)] = t;
  }
  void addDirt(int x, int y, double fraction, double store[4]) {
    for (size_t k = 0; k < 4; ++k) {
      // A fraction of 1 or more moves the whole amount and leaves 0, not a negative rest; 0.25 of
      // 0.8 moves 0.2 and leaves 0.6.
      const double moved = fraction >= 1.0 ? store[k] : store[k] * fraction;
      dirt[at(x, y)][k] += moved;
      store[k] -= moved;
    }
  }
  void takeDirt(int x, int y, double fraction, double store[4]) {
    for (size_t k = 0; k < 4; ++k) {
      const double moved = fraction >= 1.0 ? dirt[at(x, y)][k] : dirt[at(x, y)][k] * fraction;
      dirt[at(x, y)][k] -= moved;
      store[k] += moved;
    }
  }
  double takeNutrient(int x, int y, double fraction) {
    // Only entry 2 of the dirt is drawn, and the fraction is not capped here, so the caller must
    // keep it between 0 and 1.
    const double moved = dirt[at(x, y)][2] * fraction;
    dirt[at(x, y)][2] -= moved;
    return moved;
  }
  void wakeChunk(int x, int y) { woken.emplace_back(x, y); }
  void rearmChunk(int x, int y) { rearmed.emplace_back(x, y); }
  void toReservoir(double water) { reservoir += water; }
  void bookDirtRounding(const double d[4]) {
    for (size_t k = 0; k < 4; ++k) rounding[k] += d[k];
  }
  void bookDirtRemoved(const double d[4]) {
    for (size_t k = 0; k < 4; ++k) removed[k] += d[k];
  }
  void bookDirtOut(const double d[4]) {
    for (size_t k = 0; k < 4; ++k) out[k] += d[k];
  }
  uint8_t cellKind(int x, int y) const {
    if (!inside(x, y)) return 1;
    const auto kind = kinds.find({x, y});
    // An entry in kinds wins over closed, so a stored 0 opens a cell that closed also lists.
    if (kind != kinds.end()) return kind->second;
    return closed.count({x, y}) ? 1 : 0;
  }
  uint8_t snapshotKind(int x, int y) const { return cellKind(x, y); }
  void setKind(int x, int y, uint8_t kind) {
    kinds[{x, y}] = kind;
    closed.erase({x, y});
  }
  static float Lookup(const std::map<std::pair<int, int>, float>& values, int x, int y) {
    const auto value = values.find({x, y});
    return value == values.end() ? 0.0f : value->second;
  }
  float horizontalFlux(int x, int y) const { return Lookup(horizontalFluxes, x, y); }
  float verticalFlux(int x, int y) const { return Lookup(verticalFluxes, x, y); }
  void clearHorizontalFlux(int x, int y) { horizontalFluxes.erase({x, y}); }
  void raiseChunkMaxFlux(int x, int y, float moved) {
    // A chunk without an entry starts at 0. Cell (35, 20) counts for chunk (2, 1).
    float& largest = chunkMaxFlux[{x / 16, y / 16}];
    largest = std::max(largest, moved);
  }
  // Sleep is kept per cell, so a test must list every cell of a chunk it wants unmarked. Closed
  // cells can be marked too.
  bool chunkMarked(int x, int y) const { return inside(x, y) && !sleeping.count({x, y}); }
  bool confined(int x, int y) const { return weights.count({x, y}) != 0; }
  float weightAbove(int x, int y) const { return Lookup(weights, x, y); }
  void moveDirt(int fromX, int fromY, int toX, int toY, double fraction) {
    double store[4] = {};
    takeDirt(fromX, fromY, fraction, store);
    addDirt(toX, toY, 1.0, store);
  }
  void moveDirtDown(int x, int y) {
    // y grows downwards. Below the last row isOpen is false, so dirt there stays where it is.
    if (isOpen(x, y + 1)) moveDirt(x, y, x, y + 1, 1.0);
  }
  double totalTime() const { return clockTotal; }
  double timeStep() const { return clockStep; }
  double yearFraction() const { return clockYearFraction; }
  bool tooColdForFish(int x, int y) const { return coldForFish.count({x, y}) != 0; }
  double oxygenLevel(int, int) const { return oxygen; }

  void fillTile(int tileX, int tileY, float m) {
    // Tile (1, 2) covers x 8 to 15 and y 16 to 23; a tile must lie wholly inside the grid.
    for (int y = 8 * tileY; y < 8 * tileY + 8; ++y) {
      for (int x = 8 * tileX; x < 8 * tileX + 8; ++x) masses[at(x, y)] = m;
    }
  }
  double tileWater(int tileX, int tileY) const {
    double sum = 0.0;
    for (int y = 8 * tileY; y < 8 * tileY + 8; ++y) {
      for (int x = 8 * tileX; x < 8 * tileX + 8; ++x) sum += masses[at(x, y)];
    }
    return sum;
  }
  double cellWater() const {
    double sum = 0.0;
    for (float m : masses) sum += m;
    return sum;
  }
};

// Stops the build here, not inside some pass, when the fake no longer meets the contract.
static_assert(CellAccess<FakeCells>);

// The fakes' vapour store per tile column: breathed-out water goes into its column, off the map to the
// reservoir (the store's turning into cloud is the simulation's and tested there).
inline void AddFakeVapour(std::vector<double>& vapour, FakeCells& cells, int column, double water) {
  // With five columns, 0 to 4 keep their water, while -1 and 5 send it to the reservoir, so the
  // total still balances.
  if (column < 0 || size_t(column) >= vapour.size()) cells.toReservoir(water);
  else vapour[size_t(column)] += water;
}

}  // namespace tn::test
