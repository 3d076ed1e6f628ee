// A small world of cells for exercising the pump pass without the simulation object.
#pragma once

#include <array>
#include <set>
#include <utility>
#include <vector>

// Holds water, temperature and dirt for a grid of cells in plain arrays and records the calls made
// on it, so a test can inspect both the result and the order of events. Dirt moves between a cell
// and the caller's store without loss, while separate totals collect what is booked elsewhere.
// Accessors index row by row without a range check; isSimulatedOpen is the one to ask first.
struct FakePumpWorld {
  int width;
  int height;
  std::vector<float> masses;
  // -1000 stands for no temperature; mixTemperature ignores it as an input.
  std::vector<float> temperatures;
  std::vector<std::array<double, 4>> dirt;
  std::set<std::pair<int, int>> closed;  // solid, frozen or not simulated
  // Filled by storePouredMass only, in call order and with repeats; drawn mass leaves no entry.
  std::vector<std::pair<int, int>> pours;
  std::vector<std::pair<int, int>> woken;
  std::vector<std::pair<int, int>> rearmed;
  double reservoir = 0.0;
  std::array<double, 4> rounding{};
  std::array<double, 4> removed{};

  FakePumpWorld(int w, int h)
      : width(w), height(h), masses(size_t(w) * h, 0.0f), temperatures(size_t(w) * h, -1000.0f),
        dirt(size_t(w) * h) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  size_t at(int x, int y) const { return size_t(y) * width + x; }

  // Cells outside the grid count as closed, and the range test runs before the lookup.
  bool isSimulatedOpen(int x, int y) const { return inside(x, y) && !closed.count({x, y}); }
  float mass(int x, int y) const { return masses[at(x, y)]; }
  void storePouredMass(int x, int y, float m) {
    masses[at(x, y)] = m;
    pours.emplace_back(x, y);
  }
  void storeDrawnMass(int x, int y, float m) { masses[at(x, y)] = m; }
  float temperature(int x, int y) const { return temperatures[at(x, y)]; }
  // Takes over the new temperature whole instead of weighing it by mass, so tests can expect exact
  // values.
  void mixTemperature(int x, int y, float, double, float t) {
    if (t != -1000.0f) temperatures[at(x, y)] = t;
  }
  void addDirt(int x, int y, double fraction, double store[4]) {
    for (size_t k = 0; k < 4; ++k) {
      // A fraction of 1 or more moves exactly what is there, leaving zero and not a rounding rest.
      // With 0.25 and a store of 8, 2 moves and 6 stays.
      const double moved = fraction >= 1.0 ? store[k] : store[k] * fraction;
      dirt[at(x, y)][k] += moved;
      store[k] -= moved;
    }
  }
  // The reverse of addDirt: the fraction applies to the cell's dirt, and the store grows.
  void takeDirt(int x, int y, double fraction, double store[4]) {
    for (size_t k = 0; k < 4; ++k) {
      const double moved = fraction >= 1.0 ? dirt[at(x, y)][k] : dirt[at(x, y)][k] * fraction;
      dirt[at(x, y)][k] -= moved;
      store[k] += moved;
    }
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

  void fillTile(int tileX, int tileY, float m) {
    // A tile is 8 x 8 cells: tile (1, 0) covers x 8 to 15 and y 0 to 7. The grid must contain all
    // of them.
    for (int y = 8 * tileY; y < 8 * tileY + 8; ++y) {
      for (int x = 8 * tileX; x < 8 * tileX + 8; ++x) masses[at(x, y)] = m;
    }
  }
  double tileWater(int tileX, int tileY) const {
    // Summed in double so that adding 64 float masses brings in little rounding of its own.
    double sum = 0.0;
    for (int y = 8 * tileY; y < 8 * tileY + 8; ++y) {
      for (int x = 8 * tileX; x < 8 * tileX + 8; ++x) sum += masses[at(x, y)];
    }
    return sum;
  }
};
