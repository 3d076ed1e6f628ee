// The per-pump work of a tick: waking the pump's chunks, pouring arrived parcels, drawing water into the
// hose, and fitting the hose map to a new set of pumps. Written against the cell-access contract
// (world/core/CellAccess.h), so the simulation and the tests run the same code.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "world/core/CellAccess.h"
#include "world/pumps/HoseParcel.h"
#include "world/pumps/PumpIntake.h"
#include "world/pumps/PumpOutflow.h"
#include "world/quality/WaterTemperature.h"

namespace tn {

// Cells under a pump that hold more than this count as water to pump.
inline constexpr float kPumpWetMass = 1e-4f;

// Phase 1: rearm the pump tile's chunk while it holds water, and wake the outflow cells of every parcel
// that arrives this tick or the next.
template <CellAccess World>
void WakePump(const Pump& pump, const HoseQueue* queue, World& world) {
  const int x0 = 8 * pump.column;
  const int y0 = 8 * pump.row;
  bool wet = false;
  for (int y = y0; y < y0 + 8 && !wet; ++y) {
    for (int x = x0; x < x0 + 8 && !wet; ++x) wet = world.mass(x, y) > kPumpWetMass;
  }
  if (wet) world.rearmChunk(x0, y0);
  if (queue == nullptr) return;
  for (const HoseParcel& parcel : *queue) {
    if (parcel.delay > 1 || !IsValidEndIndex(parcel.end, pump.openEnds.size())) continue;
    const HoseOutflowCells cells = HoseEndCells(pump.openEnds[size_t(parcel.end)]);
    world.wakeChunk(cells.first.x, cells.first.y);
    world.wakeChunk(cells.second.x, cells.second.y);
  }
}

// Phase 2, first half: every parcel travels one tick; those that arrive at a valid end pour. Used-up
// parcels then leave the queue, their remnant water to the reservoir and their dirt to rounding.
// Returns the water poured.
template <CellAccess World>
double PourArrivals(const Pump& pump, HoseQueue& queue, World& world) {
  double delivered = 0.0;
  for (HoseParcel& parcel : queue) {
    if (!AdvanceParcel(parcel)) continue;
    if (!IsValidEndIndex(parcel.end, pump.openEnds.size())) continue;
    delivered += PourParcel(parcel, HoseEndCells(pump.openEnds[size_t(parcel.end)]), world);
  }
  std::erase_if(queue, [&world](const HoseParcel& parcel) {
    if (parcel.amount > kParcelEmpty) return false;
    world.toReservoir(parcel.amount);
    world.bookDirtRounding(parcel.dirt);
    return true;
  });
  return delivered;
}

// Phase 2, second half: a pump with a hose draws water (and its dirt and warmth) from the open cells of
// its tile and sends it as one parcel per fed end, shared by the ends' weights.
template <CellAccess World>
void DrawIntoHose(const Pump& pump, HoseQueue& queue, World& world, double rate) {
  if (!pump.hasHose) return;
  const size_t ends = std::min(pump.openEnds.size(), size_t(kMaxPumpEnds));
  double weights[kMaxPumpEnds];
  double weightSum = 0.0;
  for (size_t i = 0; i < ends; ++i) {
    weights[i] = PumpEndWeight(pump.row, pump.openEnds[i].y);
    weightSum += weights[i];
  }
  if (weightSum <= 0.0) return;

  const int x0 = 8 * pump.column;
  const int y0 = 8 * pump.row;
  double available = 0.0;
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      if (world.isSimulatedOpen(x, y)) available += world.mass(x, y);
    }
  }
  const double intake = PumpIntakeAmount(HoseRoom(pump.cells.size(), queue), rate, weightSum, int(ends), available);
  if (intake <= 0.0) return;

  const float fraction = static_cast<float>(intake / available);
  double total = 0.0;
  double warmth = 0.0;
  double warmWater = 0.0;
  double taken[4] = {};
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      if (!world.isSimulatedOpen(x, y)) continue;
      const float old = world.mass(x, y);
      float now = old - old * fraction;
      if (!(now > 0.0f)) now = 0.0f;
      world.storeDrawnMass(x, y, now);
      const double drawn = static_cast<double>(old) - static_cast<double>(now);
      const float temperature = world.temperature(x, y);
      if (IsSetTemperature(temperature)) {
        warmth += static_cast<double>(temperature) * drawn;
        warmWater += drawn;
      }
      if (old > 0.0f) world.takeDirt(x, y, now == 0.0f ? 1.0 : drawn / old, taken);
      total += drawn;
    }
  }

  double shares[kMaxPumpEnds];
  std::array<double, 4> dirt[kMaxPumpEnds];
  const std::span<const double> weightSpan(weights, ends);
  SplitByWeights(weightSpan, weightSum, total, std::span<double>(shares, ends));
  SplitDirtByShares(weightSpan, std::span<const double>(shares, ends), total, {taken[0], taken[1], taken[2], taken[3]},
                    std::span<std::array<double, 4>>(dirt, ends));
  const float temperature =
      warmWater > 0.0 ? static_cast<float>(warmth / warmWater) : kUnsetTemperature;
  for (size_t i = 0; i < ends; ++i) {
    if (weights[i] <= 0.0) continue;
    HoseParcel parcel;
    parcel.amount = shares[i];
    parcel.end = static_cast<int32_t>(i);
    parcel.delay = ParcelDelay(pump.openEnds[i].distance);
    std::copy(dirt[i].begin(), dirt[i].end(), parcel.dirt);
    parcel.temperature = temperature;
    queue.push_back(parcel);
  }
}

// After the pumps were traced anew: parcels of a pump that still stands keep their end when it is still
// one of the pump's open ends and go to end 0 otherwise; the parcels of a pump that is gone return their
// water to the reservoir and their dirt to the removed account, and its entry is dropped.
template <CellAccess World>
void FitHosesToPumps(const std::vector<Pump>& pumps, HoseMap& hoses, World& world) {
  std::map<HoseMap::key_type, size_t> openEnds;
  for (const Pump& pump : pumps) openEnds[{pump.column, pump.row}] = pump.openEnds.size();
  for (auto it = hoses.begin(); it != hoses.end();) {
    const auto pump = openEnds.find(it->first);
    if (pump != openEnds.end()) {
      for (HoseParcel& parcel : it->second) {
        if (!IsValidEndIndex(parcel.end, pump->second)) parcel.end = 0;
      }
      ++it;
      continue;
    }
    for (const HoseParcel& parcel : it->second) {
      world.toReservoir(parcel.amount);
      world.bookDirtRemoved(parcel.dirt);
    }
    it = hoses.erase(it);
  }
}

}  // namespace tn
