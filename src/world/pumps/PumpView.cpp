// Building the published list of hose pieces: one record per tile, shared pieces merged.
#include "world/pumps/PumpView.h"

#include <cstddef>
#include <unordered_map>

namespace tn {

// Flattens the hoses of all pumps into one record per tile for drawing. UpdateCarryFlags fills the
// flags by pump index and BuildPumpHoseList reads them by the same index, so both need the same
// pumps in the same order. The reported change lets a caller skip the rebuild.
bool UpdateCarryFlags(const std::vector<Pump>& pumps, const HoseMap& hoses, std::vector<uint8_t>& flags) {
  bool changed = flags.size() != pumps.size();
  flags.resize(pumps.size());
  for (size_t p = 0; p < pumps.size(); ++p) {
    const auto entry = hoses.find({pumps[p].column, pumps[p].row});
    const uint8_t carrying = entry != hoses.end() && !entry->second.empty() ? 1 : 0;
    changed = changed || flags[p] != carrying;
    flags[p] = carrying;
  }
  return changed;
}

std::vector<PumpHoseView> BuildPumpHoseList(const std::vector<Pump>& pumps, const std::vector<uint8_t>& flags) {
  std::vector<PumpHoseView> pieces;
  std::unordered_map<uint64_t, size_t> indexByTile;
  for (size_t p = 0; p < pumps.size(); ++p) {
    const uint8_t carrying = p < flags.size() && flags[p] ? 1 : 0;
    for (const HoseCell& cell : pumps[p].cells) {
      const uint64_t key = (uint64_t(uint32_t(cell.y)) << 32) | uint32_t(cell.x);
      // Read before the push, size() is the index the new piece will get.
      const auto [it, inserted] = indexByTile.try_emplace(key, pieces.size());
      if (inserted) {
        pieces.push_back({cell.x, cell.y, cell.distance, cell.entrySide, cell.mask, carrying});
        continue;
      }
      PumpHoseView& seen = pieces[it->second];
      seen.carrying |= carrying;
      // Distances 7 then 4 leave 4 with its entry side; on a tie the first piece stands, and its
      // mask is kept either way.
      if (cell.distance < seen.distance) {
        seen.distance = cell.distance;
        seen.entrySide = cell.entrySide;
      }
    }
  }
  return pieces;
}

}  // namespace tn
