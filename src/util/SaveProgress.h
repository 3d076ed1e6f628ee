// The bytes the map saves of this process have put into their files, counted as they go: the program's
// end tells a long save that still writes from one that hangs by it.
#pragma once

#include <atomic>
#include <cstdint>

namespace tn {

inline std::atomic<std::uint64_t> g_savedBytes{0};

// A save calls this each time a piece of its file is written.
inline void NoteSavedBytes(std::uint64_t bytes) { g_savedBytes.fetch_add(bytes, std::memory_order_relaxed); }

// Every byte the saves have written so far; only its changes mean anything.
inline std::uint64_t SavedBytesSoFar() { return g_savedBytes.load(std::memory_order_relaxed); }

}  // namespace tn
