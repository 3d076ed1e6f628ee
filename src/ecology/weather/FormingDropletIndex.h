// The forming droplets by cell: a hash map from a cell key (row x grid width + column) to the droplet's
// index in the drop list. Open addressing with linear probing in one array that keeps its size between
// ticks: the index is rebuilt from scratch every tick, and a node-based map allocated a node for every
// forming droplet each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FormingDropletIndex {
 public:
  // The drop index stored for the key, or null. The pointer is valid until the next change.
  const int32_t* find(int32_t key) const;
  // Maps the key to the index (indices are never negative), replacing what it mapped to.
  void set(int32_t key, int32_t index);
  void erase(int32_t key);
  void clear();
  size_t size() const { return count_; }

 private:
  struct Slot {
    int32_t key = 0;
    int32_t index = -1;  // -1: empty
  };
  size_t home(int32_t key) const;
  size_t slotOf(int32_t key) const;  // the key's slot, or the empty slot where it would go
  void grow();

  std::vector<Slot> slots_;  // a power of two long, at most half full
  int shift_ = 32;           // 32 - log2 of the length
  size_t count_ = 0;
};
