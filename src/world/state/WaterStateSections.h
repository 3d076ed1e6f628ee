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

// Key-value sections: u32 n, then n pairs of a 32-bit key and an f64, in the order of the keys. A hash
// map's own order depends on how it was filled, so without the sort a world saved, loaded and saved
// again would write other bytes.
template <class Key, class Map>
void WritePairs(const Map& entries, BlobWriter& out) {
  std::vector<std::pair<Key, double>> sorted;
  sorted.reserve(entries.size());
  for (const auto& entry : entries) sorted.emplace_back(Key(entry.first), double(entry.second));
  std::sort(sorted.begin(), sorted.end());
  out.put<uint32_t>(uint32_t(sorted.size()));
  for (const auto& [key, value] : sorted) {
    out.put<Key>(key);
    out.put<double>(value);
  }
}

// How a read value is checked before it is stored.
enum class PairValue { Amount, Level };

// Reads n pairs; every key must lie in 0 .. keyLimit - 1. An Amount must be a number >= 0; a Level a
// number, clamped to 0..1. store(key, value) takes each pair. False at the first bad pair.
template <class Store>
bool ReadPairs(BlobReader& in, int64_t keyLimit, PairValue kind, Store&& store) {
  constexpr size_t kPairBytes = 12;
  int32_t count = 0;
  if (!in.getCount(count, kPairBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    double value = 0.0;
    if (!in.get(key) || key < 0 || int64_t(key) >= keyLimit || !ReadFinite(in, value)) return false;
    if (kind == PairValue::Amount && value < 0.0) return false;
    if (kind == PairValue::Level) value = std::clamp(value, 0.0, 1.0);
    store(key, value);
  }
  return true;
}

}  // namespace tn
