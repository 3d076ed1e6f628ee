#include "ecology/weather/FormingDropletIndex.h"

#include <bit>

namespace {
constexpr size_t kFirstCapacity = 64;
}

size_t FormingDropletIndex::home(int32_t key) const {
  // Fibonacci hashing, the product's top bits: neighbouring cells' keys differ by one or by the grid
  // width, and the top bits spread both.
  return size_t((uint32_t(key) * 0x9E3779B1u) >> shift_);
}

size_t FormingDropletIndex::slotOf(int32_t key) const {
  const size_t mask = slots_.size() - 1;
  size_t i = home(key);
  while (slots_[i].index >= 0 && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

const int32_t* FormingDropletIndex::find(int32_t key) const {
  if (count_ == 0) return nullptr;
  const Slot& slot = slots_[slotOf(key)];
  return slot.index >= 0 ? &slot.index : nullptr;
}

void FormingDropletIndex::set(int32_t key, int32_t index) {
  if (2 * (count_ + 1) > slots_.size()) grow();
  Slot& slot = slots_[slotOf(key)];
  if (slot.index < 0) ++count_;
  slot.key = key;
  slot.index = index;
}

void FormingDropletIndex::erase(int32_t key) {
  if (count_ == 0) return;
  const size_t mask = slots_.size() - 1;
  size_t hole = slotOf(key);
  if (slots_[hole].index < 0) return;
  // Backward shift: an entry after the hole moves into it unless its home lies cyclically in
  // (hole, here], so that every entry stays reachable from its home without gaps.
  for (size_t here = (hole + 1) & mask; slots_[here].index >= 0; here = (here + 1) & mask) {
    const size_t h = home(slots_[here].key);
    const bool stays = hole < here ? (hole < h && h <= here) : (hole < h || h <= here);
    if (stays) continue;
    slots_[hole] = slots_[here];
    hole = here;
  }
  slots_[hole].index = -1;
  --count_;
}

void FormingDropletIndex::clear() {
  if (count_ == 0) return;
  for (Slot& slot : slots_) slot.index = -1;
  count_ = 0;
}

void FormingDropletIndex::grow() {
  const std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstCapacity : 2 * old.size(), Slot{});
  shift_ = 32 - std::countr_zero(slots_.size());
  count_ = 0;
  for (const Slot& slot : old)
    if (slot.index >= 0) set(slot.key, slot.index);
}
