// How many times this program has called operator new, on any thread: the tick benchmarks report the
// allocations a tick makes, and a test keeps them rare once a world has grown its storage. A program
// links this only when it wants the count (it replaces the program's operator new and delete).
#pragma once

#include <cstdint>

namespace tn::test {

uint64_t AllocationCount();

}  // namespace tn::test
