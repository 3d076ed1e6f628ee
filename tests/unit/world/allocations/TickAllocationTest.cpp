// The tick keeps its storage: once a world has grown its lists, scenes and maps, its ticks allocate
// only now and then (records and lists that grow with the water and the animals), never every tick.
// This program counts operator new (AllocationCount.h).
#include <gtest/gtest.h>

#include "AllocationCount.h"
#include "MixedWorld.h"

namespace tn::test {
namespace {

TEST(TickAllocations, AGrownWorldAllocatesInFewerThanATenthOfItsTicks) {
  Map map;
  Simulation ca;
  BuildMixedWorld(map, ca);
  for (int tick = 0; tick < 600; ++tick) ca.step();
  // Everything of the world ticks here: the flood, springs, pump and hose, rain and sun, snow and ice,
  // dirt, plants, animals, walkers and fungi, and the scenes the renderer draws. Something that
  // allocated in every tick would make 300 allocations or more.
  constexpr int kTicks = 300;
  const uint64_t before = AllocationCount();
  for (int tick = 0; tick < kTicks; ++tick) ca.step();
  EXPECT_LT(AllocationCount() - before, uint64_t(kTicks / 10));
}

}  // namespace
}  // namespace tn::test
