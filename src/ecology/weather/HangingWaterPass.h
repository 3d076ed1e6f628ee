// Water left over a void: the cell phase only moves water straight down, so water with two open, dry
// cells under it would stay glued to a ceiling. Small amounts gather in a forming droplet that stays in
// place; a cell of 0.05 or more leaves at once as a drip that keeps the sideways speed of its flow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ecology/weather/FormingDropletIndex.h"
#include "ecology/weather/WeatherRecords.h"
#include "world/core/CellAccess.h"
#include "world/core/FoundCell.h"
#include "world/core/XorShift32.h"
#include "world/flow/FlowLanes.h"

namespace tn {

// What the scan needs beyond the cell-access contract: a row of masses, both cell-kind grids, the
// horizontal flux and the chunk's largest moved mass.
template <class World>
concept HangingWaterAccess = CellAccess<World> && requires(World& w, const World& cw, int x, int y, float m) {
  { cw.massRow(y) } -> std::convertible_to<const float*>;
  { cw.cellKind(x, y) } -> std::convertible_to<uint8_t>;
  { cw.snapshotKind(x, y) } -> std::convertible_to<uint8_t>;
  { cw.horizontalFlux(x, y) } -> std::convertible_to<float>;
  w.clearHorizontalFlux(x, y);
  w.raiseChunkMaxFlux(x, y, m);
};

constexpr double kDripMass = 0.05;      // a cell or droplet this full falls at once
constexpr float kDryBelowMass = 1e-4f;  // a cell below with less counts as dry

// The drops and the forming-droplet index the scan works on, and the generator it draws from.
struct HangingDrops {
  std::vector<FallingDrop>& drops;
  FormingDropletIndex& formingIndex;  // cell key row x width + column -> drop index
  XorShift32& random;
};

// The first cell in [k, end) whose water may hang: it holds water and the cell below it is dry (the
// first two tests of HangsOverVoid), or end. Four cells a compare: most cells of a marked row are dry
// or stand on water.
inline int NextHangingCandidate(const float* here, const float* below, int k, int end) {
  for (; k + 4 <= end; k += 4) {
    const int bits = LaneBits((Load4(below + k) < kDryBelowMass) & (Load4(here + k) > 0.0f));
    if (bits != 0) return k + __builtin_ctz(unsigned(bits));
  }
  for (; k < end; ++k) {
    if (below[k] < kDryBelowMass && here[k] > 0.0f) return k;
  }
  return end;
}

namespace hanging {

// Water with an open, dry cell under it and another under that.
template <HangingWaterAccess World>
bool HangsOverVoid(const World& world, int k, int row) {
  return world.mass(k, row + 1) < kDryBelowMass && world.mass(k, row) > 0.0f && world.cellKind(k, row + 1) == 0 &&
         world.snapshotKind(k, row) == 0 && world.cellKind(k, row + 2) == 0 &&
         world.mass(k, row + 2) < kDryBelowMass;
}

template <HangingWaterAccess World>
bool SolidInMap(const World& world, int x, int y) {
  return x >= 0 && x < world.gridWidth() && world.cellKind(x, y) == 1;
}

// The cell's water joins the droplet: temperature mixed by amount, all of the cell's dirt taken; at
// kDripMass the droplet lets go and falls from the next tick on.
template <HangingWaterAccess World>
void JoinDroplet(World& world, HangingDrops& hang, int32_t index, int32_t key, int k, int row, float mass) {
  FallingDrop& drop = hang.drops[size_t(index)];
  const double q = double(mass);
  const double v = drop.water;
  const float cellTemperature = world.temperature(k, row);
  if (cellTemperature != -1000.0f) {
    drop.temperature = (drop.temperature == -1000.0f || v == 0.0)
                           ? cellTemperature
                           : float((double(drop.temperature) * v + double(cellTemperature) * q) / (q + v));
  }
  drop.water = q + v;
  world.takeDirt(k, row, 1.0, drop.dirt);
  if (drop.water >= kDripMass) {
    drop.forming = 0;
    drop.life = 0;
    drop.x = k + 0.2 + 0.6 * hang.random.uniform();
    hang.formingIndex.erase(key);
  }
}

template <HangingWaterAccess World>
int32_t NewDroplet(const World& world, HangingDrops& hang, int32_t key, int k, int row) {
  const bool solidRight = SolidInMap(world, k + 1, row + 1);
  const bool solidLeft = SolidInMap(world, k - 1, row + 1);
  FallingDrop& drop = hang.drops.emplace_back();
  drop.x = k + (solidRight && !solidLeft ? 0.75 : solidLeft && !solidRight ? 0.25 : 0.5);
  drop.y = row + 0.5;
  drop.vy = (0.85 + 0.3 * hang.random.uniform()) * 3.5;
  drop.forming = 1;
  const int32_t index = int32_t(hang.drops.size() - 1);
  hang.formingIndex.set(key, index);
  return index;
}

template <HangingWaterAccess World>
void Drip(World& world, HangingDrops& hang, int k, int row, float mass) {
  const double fluxLeft = k > 0 ? double(world.horizontalFlux(k - 1, row)) : 0.0;
  const double fluxHere = double(world.horizontalFlux(k, row));
  FallingDrop& drop = hang.drops.emplace_back();
  drop.x = k + 0.5;
  drop.y = row + 0.5;
  drop.vx = std::clamp((fluxLeft + fluxHere) * 0.25 / std::max(0.5, double(mass)), -0.4, 0.4);
  drop.vy = 1.0;
  drop.water = double(mass);
  drop.drip = 1;
  drop.originRow = row;
  drop.temperature = world.temperature(k, row);
  world.takeDirt(k, row, 1.0, drop.dirt);
}

}  // namespace hanging

// Appends to `found` the cells of [k0, k1) of one row whose water hangs over a void (the last two rows
// of the grid never detach), from the left. Reads the grids only: detaching a cell empties it, and only
// the two rows above it look at that cell, so the cells can be found for many rows before any detaches.
template <HangingWaterAccess World>
void FindHangingWater(const World& world, int row, int k0, int k1, std::vector<FoundCell>& found) {
  if (row < 0 || row + 2 >= world.gridHeight()) return;
  const float* here = world.massRow(row);
  const float* below = world.massRow(row + 1);
  const int end = std::min(k1, world.gridWidth());
  for (int k = NextHangingCandidate(here, below, std::max(k0, 0), end); k < end;
       k = NextHangingCandidate(here, below, k + 1, end)) {
    if (hanging::HangsOverVoid(world, k, row)) found.push_back(FoundCell{k, row});
  }
}

// Turns the water of a hanging cell into a droplet or a drip; the cell is emptied and its chunk kept
// awake. A drip takes the sideways speed of the faces beside it, which a detached cell to its left has
// cleared: cells detach in the order of the scan.
template <HangingWaterAccess World>
void DetachHangingCell(World& world, HangingDrops& hang, int k, int row) {
  const float mass = world.mass(k, row);
  const int32_t key = row * world.gridWidth() + k;
  int32_t droplet = -1;
  if (const int32_t* entry = hang.formingIndex.find(key)) {
    const size_t index = size_t(*entry);
    if (index < hang.drops.size() && hang.drops[index].forming && hang.drops[index].life != -1) {
      droplet = int32_t(index);
    } else {
      hang.formingIndex.erase(key);
    }
  }
  if (droplet < 0 && double(mass) >= kDripMass) {
    hanging::Drip(world, hang, k, row, mass);
  } else {
    if (droplet < 0) droplet = hanging::NewDroplet(world, hang, key, k, row);
    hanging::JoinDroplet(world, hang, droplet, key, k, row, mass);
  }
  world.storeDrawnMass(k, row, 0.0f);
  if (k > 0) world.clearHorizontalFlux(k - 1, row);
  world.clearHorizontalFlux(k, row);
  world.raiseChunkMaxFlux(k, row, mass);
}

}  // namespace tn
