// Building the published list of hose pieces: one record per tile, shared pieces merged.
#include "world/PumpView.h"

#include <utility>

namespace tn {

// Merges the hose pieces of several networks into one record per tile: indexByTile_ leads a
// repeated tile to its place in pieces_.
void PumpHoseViewBuilder::add(int32_t x, int32_t y, int32_t distance, int32_t entrySide, int32_t mask,
                              bool carrying) {
  // Casting through uint32_t keeps a negative column from sign-extending into the row half.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
  const auto [it, inserted] = indexByTile_.try_emplace(key, pieces_.size());
  if (inserted) {
    pieces_.push_back({x, y, distance, entrySide, mask, static_cast<uint8_t>(carrying ? 1 : 0)});
    return;
  }
  PumpHoseView& seen = pieces_[it->second];
  if (carrying) seen.carrying = 1;
  // On a tie the first entry side stays.
  if (distance < seen.distance) {
    seen.distance = distance;
    seen.entrySide = entrySide;
  }
}

std::vector<PumpHoseView> PumpHoseViewBuilder::take() {
  // Old positions would point into the list handed out.
  indexByTile_.clear();
  return std::exchange(pieces_, {});
}

}  // namespace tn
