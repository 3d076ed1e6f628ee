// What a fish knows of the water around it and how it swims, written against the cell-access contract:
// swimmable cells, straight lines through water, a random reachable spot at a wanted depth, water
// counts around a point and in a chunk, the grazing level of a chunk, drinking, and one tick of steering.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>

#include "animals/AnimalPopulation.h"
#include "animals/fish/FishSpecies.h"
#include "world/core/CellAccess.h"
#include "world/core/TimeUnits.h"

namespace tn {

// The cell-access contract plus the cell kind (0 open, 2 frozen, else solid), which fish must tell apart,
// the chunks' marks of drinking, and the water quality a fish feels.
template <class World>
concept FishCellAccess = DrinkCellAccess<World> && requires(const World& w, int x, int y) {
  { w.tooColdForFish(x, y) } -> std::same_as<bool>;
  { w.oxygenLevel(x, y) } -> std::convertible_to<double>;
};

inline constexpr int FishChunkSize = 16;

template <FishCellAccess World>
class FishWater {
 public:
  FishWater(World& cells, AnimalPopulation& population) : cells_(cells), pop_(population) {}

  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < cells_.gridWidth() && y < cells_.gridHeight(); }

  bool isSwimmable(int x, int y) const { return cells_.isOpen(x, y) && cells_.mass(x, y) >= 0.5f; }
  bool isSwimmableAt(double x, double y) const { return isSwimmable(int(std::floor(x)), int(std::floor(y))); }

  bool hasWaterLine(double fromX, double fromY, double toX, double toY) const {
    const double dx = toX - fromX, dy = toY - fromY;
    const int n = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    for (int i = 0; i <= n; ++i) {
      const double t = n == 0 ? 0.0 : double(i) / n;
      if (!isSwimmableAt(fromX + t * dx, fromY + t * dy)) return false;
    }
    return true;
  }

  // A reachable swimmable point around the fish (radius in tiles) near the wanted depth of its water
  // column (0 surface, 1 bottom), keeping out of the top two rows and the bottom row; 16 tries.
  bool randomWaterSpot(const Animal& fish, double depth, int radius, double& outX, double& outY) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      const double u1 = pop_.nextRandom();
      const double u2 = pop_.nextRandom();
      const int column = int(fish.x) + int((2.0 * u1 - 1.0) * radius * 8);
      const int row = int(fish.y) + int((2.0 * u2 - 1.0) * radius * 8 * 0.5);
      if (!isSwimmable(column, row)) continue;
      int top = row, bottom = row;
      while (row - top < 64 && isSwimmable(column, top - 1)) --top;
      while (bottom - row < 64 && isSwimmable(column, bottom + 1)) ++bottom;
      const int lo = std::min(top + 2, bottom);
      const int hi = std::max(bottom - 1, lo);
      const double t = std::clamp(depth + (pop_.nextRandom() - 0.5) * 0.3, 0.0, 1.0);
      const int target = lo + int(std::lround(t * (hi - lo)));
      if (!isSwimmable(column, target)) continue;
      if (!hasWaterLine(fish.x, fish.y, column + 0.5, target + 0.5)) continue;
      outX = column + 0.5;
      outY = target + 0.5;
      return true;
    }
    return false;
  }

  // Estimated water cells in the 193 x 97-cell window around the point: every second row and column
  // sampled, each wet sample standing for 2 x 2 cells.
  int waterCellsAround(double x, double y) const {
    const int cx = int(x), cy = int(y);
    int cells = 0;
    for (int row = cy - 48; row <= cy + 48; row += 2) {
      for (int column = cx - 96; column <= cx + 96; column += 2) {
        if (isSwimmable(column, row)) cells += 4;
      }
    }
    return cells;
  }

  int chunkWaterCells(int x, int y) const {
    const int x0 = x - x % FishChunkSize, y0 = y - y % FishChunkSize;
    int cells = 0;
    for (int row = y0; row < y0 + FishChunkSize; ++row) {
      for (int column = x0; column < x0 + FishChunkSize; ++column) {
        if (isSwimmable(column, row)) ++cells;
      }
    }
    return cells;
  }

  int32_t chunkKey(int x, int y) const {
    const int chunksPerRow = (cells_.gridWidth() + FishChunkSize - 1) / FishChunkSize;
    return int32_t((y / FishChunkSize) * chunksPerRow + x / FishChunkSize);
  }

  double fishGrazingLevel(int x, int y) const {
    if (!inGrid(x, y)) return 0.0;
    return pop_.planktonAt(chunkKey(x, y));
  }

  // Takes up to amount from an awake, unfrozen cell; the cell keeps the rest and the drinker gets
  // exactly what the float cell gave.
  double drinkFromCell(int x, int y, double amount) { return DrinkFromCell(cells_, x, y, amount); }

  // Steering toward the goal and the move, sliding along walls: `moves` moves, the later ones while the
  // fish swims (a swimming fish moves once per time unit; grazing drifts and resting steers once a tick).
  // Species and youth hold for all the moves.
  void fishMove(Animal& fish, int moves = 1) {
    const FishSpeciesParams& species = FishParams(fish.variant);
    const double youth = fish.age < KindParams(AnimalFish).adultAgeDays * DayUnits ? 0.6 : 1.0;
    for (int move = 0; move < moves && (move == 0 || fish.state == AnimalSwim); ++move) {
      const double dx = fish.goalX - fish.x, dy = fish.goalY - fish.y;
      const double d = std::sqrt(dx * dx + dy * dy);
      double speed = 0.0;
      if (fish.state == AnimalSwim) {
        ++fish.steps;
        if (d < 0.8) {
          fish.state = fish.nextState;
          fish.stateTime = 0.0;
          fish.thinkCountdown = 0;
          fish.running = 0;
          fish.vx = fish.vy = 0.0;
          continue;
        }
        if (d < fish.bestDistance - 0.3) {
          fish.bestDistance = d;
          fish.stallSteps = 0;
        } else if (++fish.stallSteps > 60) {
          fish.running = 0;
          fish.state = AnimalRest;
          fish.thinkCountdown = 0;
          fish.vx = fish.vy = 0.0;
          continue;
        }
        speed = species.swimSpeed * youth;
      } else if (fish.state == AnimalForage && d >= 0.8) {
        speed = species.swimSpeed * 0.3 * youth;
      }
      if (fish.running) speed *= 2.0;
      const double scale = speed / std::max(d, 1e-9);
      fish.vx += std::clamp(dx * scale - fish.vx, -0.02, 0.02);
      fish.vy += std::clamp(dy * scale - fish.vy, -0.02, 0.02);
      if (isSwimmableAt(fish.x + fish.vx, fish.y + fish.vy)) {
        fish.x += fish.vx;
        fish.y += fish.vy;
      } else if (isSwimmableAt(fish.x + fish.vx, fish.y)) {
        fish.x += fish.vx;
        fish.vy = 0.0;
      } else if (isSwimmableAt(fish.x, fish.y + fish.vy)) {
        fish.y += fish.vy;
        fish.vx = 0.0;
        continue;  // a fish that only rises or sinks keeps its facing
      } else {
        fish.vx = fish.vy = 0.0;
      }
      if (fish.vx < -0.01) fish.facingLeft = 1;
      else if (fish.vx > 0.01) fish.facingLeft = 0;
    }
  }

  World& cells() { return cells_; }
  AnimalPopulation& population() { return pop_; }

 private:
  World& cells_;
  AnimalPopulation& pop_;
};

}  // namespace tn
