// Water parcels travelling through a pump's hoses, the per-pump queues and the arithmetic of a parcel's life.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Water on its way from a pump to one of the open ends of its hose network.
struct HoseParcel {
  double amount = 0.0;                  // water, cell units
  int32_t end = 0;                      // index into the pump's open ends where it pours out
  int32_t delay = 0;                    // ticks until it arrives
  std::array<double, 4> dirt{};         // mud, organic, nutrient, algae carried
  float temperature = -1000.0f;         // degrees Celsius; -1000 = unset
};

// A pump's tile; orders by column, then row.
struct HoseMapKey {
  int32_t column = 0;
  int32_t row = 0;
  auto operator<=>(const HoseMapKey&) const = default;
};

// First-in first-out: parcels are appended at the back and poured from the front; emptied parcels
// are removed in place with the others keeping their order.
using HoseQueue = std::vector<HoseParcel>;
using HoseMap = std::map<HoseMapKey, HoseQueue>;

namespace tn {

// Parcels below or at this amount are used up.
inline constexpr double kParcelEmpty = 1e-6;
// A parcel's temperature when the pumped water had none.
inline constexpr float kParcelTemperatureUnset = -1000.0f;

// Ticks a parcel travels to an end whose last hose piece lies at this distance: max(1, 2 x distance).
int32_t ParcelDelay(int32_t distance);

// One tick of travel: counts the delay down and tells whether the parcel arrives now. A parcel
// already at a delay below 1 arrives at once (it keeps trying every tick).
bool AdvanceParcel(HoseParcel& parcel);

// Whether an end index names one of the pump's open ends (negative indices from files included).
constexpr bool IsValidEndIndex(int32_t end, int32_t openEndCount) { return end >= 0 && end < openEndCount; }

// Water in one queue, parcel by parcel.
double QueueWater(const HoseQueue& queue);
// Water of every parcel, pump by pump in key order: the "in hoses" store of the balance.
double HoseMapWater(const HoseMap& hoses);
// Dirt of every parcel, per layer.
std::array<double, 4> HoseMapDirt(const HoseMap& hoses);
// Number of parcels in all queues.
uint32_t HoseMapParcelCount(const HoseMap& hoses);

// Free room of a hose: one cell unit per hose piece minus the water already in transit.
double HoseRoom(size_t hosePieceCount, const HoseQueue& queue);

}  // namespace tn
