// Relaxed atomic access to values that another thread reads without the simulation lock (live cells, the clock).
#pragma once

#include <atomic>
#include <cstddef>

namespace tn {

// The refresh thread and the main thread's map drawing read cell kinds, wet flags and masses while the
// water thread ticks, and the main thread reads the year clock. Every such read and every write of these
// values that may overlap one goes through these helpers: a reader sees a whole value of one side of a
// tick or the other, never a torn one, and no order with other values. On x86 a relaxed load or store is
// a plain move.
template <class T>
inline T LoadRelaxed(const T& value) {
  return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}

template <class T>
inline void StoreRelaxed(T& place, T value) {
  std::atomic_ref<T>(place).store(value, std::memory_order_relaxed);
}

// The tick's copy of a run of next values into a live grid row.
template <class T>
inline void CopyRelaxed(T* to, const T* from, size_t count) {
  for (size_t i = 0; i < count; ++i) StoreRelaxed(to[i], from[i]);
}

}  // namespace tn
