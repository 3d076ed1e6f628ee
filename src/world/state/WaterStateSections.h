// Key-value sections of the water-state blob, written and read the same way by every store that keeps one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/state/BlobStream.h"
#include "world/state/WaterStateFormat.h"

namespace tn {

// How a value is checked before it is stored: an Amount is water, a number >= 0 (the writer writes one
// below 0 as 0, counted); a Level a number, clamped to 0..1 when read.
enum class PairValue { Amount, Level };

// Key-value sections: u32 n, then n pairs of a 32-bit key and an f64, in the order of the keys. A hash
// map's own order depends on how it was filled, so without the sort a world saved, loaded and saved
// again would write other bytes.
template <class Key, class Map>
void WritePairs(const Map& entries, BlobWriter& out, PairValue kind) {
  std::vector<std::pair<Key, double>> sorted;
  sorted.reserve(entries.size());
  for (const auto& entry : entries) sorted.emplace_back(Key(entry.first), double(entry.second));
  std::sort(sorted.begin(), sorted.end());
  out.put<uint32_t>(uint32_t(sorted.size()));
  for (const auto& [key, value] : sorted) {
    out.put<Key>(key);
    if (kind == PairValue::Amount) {
      out.putWater(value, SoundStoredAmount(value));
    } else {
      out.put<double>(value);
    }
  }
}

// Reads n pairs; every key must lie in 0 .. keyLimit - 1, every value be as its kind says. store(key,
// value) takes each pair. False at the first bad pair.
template <class Store>
bool ReadPairs(BlobReader& in, int64_t keyLimit, PairValue kind, Store&& store) {
  constexpr size_t kPairBytes = 12;
  int32_t count = 0;
  if (!in.getCount(count, kPairBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    double value = 0.0;
    if (!in.get(key) || key < 0 || int64_t(key) >= keyLimit || !ReadFinite(in, value)) return false;
    if (kind == PairValue::Amount && !SoundStoredAmount(value)) return false;
    if (kind == PairValue::Level) value = std::clamp(value, 0.0, 1.0);
    store(key, value);
  }
  return true;
}

}  // namespace tn
