// The arithmetic of a hose parcel's life: travel delay, arrival, the end it may pour at, and sums over
// the hose map (the "in hoses" store of the water and dirt balances).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/pumps/Pump.h"

using HoseQueue = HoseMap::mapped_type;

namespace tn {

// Parcels below or at this amount are used up.
inline constexpr double kParcelEmpty = 1e-6;

// Ticks a parcel travels to an end whose last hose piece lies at this distance: max(1, 2 x distance).
int32_t ParcelDelay(int32_t distance);

// One tick of travel: counts the delay down and tells whether the parcel arrives now. A parcel
// already at a delay below 1 arrives at once (it keeps trying every tick).
bool AdvanceParcel(HoseParcel& parcel);

// Whether an end index names one of the pump's open ends (negative indices from files included).
constexpr bool IsValidEndIndex(int32_t end, size_t openEndCount) {
  return end >= 0 && static_cast<size_t>(end) < openEndCount;
}

// Water in one queue.
double QueueWater(const HoseQueue& queue);
// Water of every parcel, pump by pump in key order, parcel by parcel in queue order.
double HoseMapWater(const HoseMap& hoses);
// Dirt of every parcel, per layer.
std::array<double, 4> HoseMapDirt(const HoseMap& hoses);
// Number of parcels in all queues.
uint32_t HoseMapParcelCount(const HoseMap& hoses);

// Free room of a hose: one cell unit per hose piece minus the water already in transit.
double HoseRoom(size_t hosePieceCount, const HoseQueue& queue);

}  // namespace tn
