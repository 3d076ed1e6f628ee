// Parcel arithmetic: travel delay, arrival, water and dirt sums over the hose queues.
#include "world/pumps/HoseParcel.h"

#include <algorithm>

namespace tn {

int32_t ParcelDelay(int32_t distance) {
  const int64_t ticks = 2 * static_cast<int64_t>(distance);
  return static_cast<int32_t>(std::clamp<int64_t>(ticks, 1, INT32_MAX));
}

bool AdvanceParcel(HoseParcel& parcel) {
  if (parcel.delay >= 1) {
    parcel.delay -= 1;
    return parcel.delay == 0;
  }
  return true;
}

double QueueWater(const HoseQueue& queue) {
  double sum = 0.0;
  for (const HoseParcel& parcel : queue) sum += parcel.amount;
  return sum;
}

double HoseMapWater(const HoseMap& hoses) {
  double sum = 0.0;  // one running sum, so the order of the additions is the map's
  for (const auto& [key, queue] : hoses) {
    for (const HoseParcel& parcel : queue) sum += parcel.amount;
  }
  return sum;
}

std::array<double, 4> HoseMapDirt(const HoseMap& hoses) {
  std::array<double, 4> sum{};
  for (const auto& [key, queue] : hoses) {
    for (const HoseParcel& parcel : queue) {
      for (size_t k = 0; k < sum.size(); ++k) sum[k] += parcel.dirt[k];
    }
  }
  return sum;
}

uint32_t HoseMapParcelCount(const HoseMap& hoses) {
  size_t count = 0;
  for (const auto& [key, queue] : hoses) count += queue.size();
  return static_cast<uint32_t>(count);
}

double HoseRoom(size_t hosePieceCount, const HoseQueue& queue) {
  return static_cast<double>(hosePieceCount) - QueueWater(queue);
}

}  // namespace tn
