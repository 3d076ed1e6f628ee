// How many times this program has called operator new: the benchmarks report the allocations a tick
// makes, which should be none once a world has grown its storage.
#pragma once

#include <cstdint>

namespace tn::bench {

uint64_t AllocationCount();

}  // namespace tn::bench
