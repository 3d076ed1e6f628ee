// The fungus section of the water-state blob: generator and fungi (spores are not saved).
#include <algorithm>
#include <vector>

#include "ecology/fungi/FungusPopulation.h"
#include "world/state/BlobStream.h"
#include "world/state/WaterStateFormat.h"

namespace {
// The stored size of one fungus: four 4-byte integers, five 8-byte numbers and one flag byte, 16 +
// 40 + 1. It must change together with readFungus and save.
constexpr size_t kFungusBytes = 57;
// A stored generator state of 0 would never move again.
constexpr uint32_t kFungusGeneratorRestart = 625341585u;
// The flag bits are part of the stored format, so save and readFungus must agree on them.
constexpr uint8_t kFlagSeedTile = 1;
constexpr uint8_t kFlagWaiting = 2;

// Reads the fields in the order save writes them. On false, f may be partly filled, so load reads
// into a list of its own.
bool readFungus(BlobReader& in, Fungus& f) {
  using tn::ReadFinite;
  uint8_t flags = 0;
  if (!in.get(f.tileX) || !in.get(f.tileY) || !in.get(f.kind) || !in.get(f.seed) || !tn::ReadAmount(in, f.size) ||
      !ReadFinite(in, f.age) || !ReadFinite(in, f.dryTime) || !ReadFinite(in, f.floodedTime) ||
      !ReadFinite(in, f.sporeTimer) || !in.get(flags)) {
    return false;
  }
  // An unknown kind becomes the nearest known one: 9 turns into 3.
  f.kind = std::clamp<int32_t>(f.kind, FungusFlyAgaric, FungusTree);
  if (f.seed == 0) f.seed = 1;
  f.seedTile = (flags & kFlagSeedTile) ? 1 : 0;
  f.waiting = (flags & kFlagWaiting) ? 1 : 0;
  f.dead = 0;
  return true;
}
}  // namespace

void FungusPopulation::save(BlobWriter& out, const tn::StoredTiles& tiles) const {
  out.put<uint32_t>(generator.state);
  out.put<uint32_t>(uint32_t(fungi.size()));
  for (const Fungus& f : fungi) {
    out.putLoadable(f.tileX, tiles.holdsColumn(f.tileX), tiles.nearestColumn(f.tileX));
    out.putLoadable(f.tileY, tiles.holdsRow(f.tileY), tiles.nearestRow(f.tileY));
    out.put<int32_t>(f.kind);
    out.put<int32_t>(f.seed);
    tn::PutWaterAmount(out, f.size);
    out.put<double>(f.age);
    out.put<double>(f.dryTime);
    out.put<double>(f.floodedTime);
    out.put<double>(f.sporeTimer);
    out.put<uint8_t>(uint8_t((f.seedTile ? kFlagSeedTile : 0) | (f.waiting ? kFlagWaiting : 0)));
  }
}

bool FungusPopulation::load(BlobReader& in) {
  uint32_t storedGenerator = 0;
  int32_t count = 0;
  // The count is checked against the limit before the list is allocated from it.
  if (!in.get(storedGenerator) || !in.getCount(count, kFungusBytes) || count > FungusLimit) return false;
  std::vector<Fungus> stored(static_cast<size_t>(count));
  for (Fungus& f : stored) {
    if (!readFungus(in, f)) return false;
  }
  // The population changes only from here on, after every fungus has been read, so a failure
  // halfway leaves it as it was.
  fungi.swap(stored);
  spores.clear();
  generator.state = storedGenerator != 0 ? storedGenerator : kFungusGeneratorRestart;
  return true;
}
