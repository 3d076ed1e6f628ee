// The lane width of the flow kernels, chosen once from what the processor can do.
#include "world/flow/FlowLanes.h"

#include <atomic>

namespace tn {

namespace {

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

std::atomic<bool> g_wideLanes{HasAvx2()};

}  // namespace

bool WideLanes() { return g_wideLanes.load(std::memory_order_relaxed); }

bool SetWideLanes(bool wide) {
  g_wideLanes.store(wide && HasAvx2(), std::memory_order_relaxed);
  return WideLanes();
}

}  // namespace tn
