// Ticks copies of one world on one thread and on several, and compares their saved states: the tick's
// bands must give the world one thread gives, bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "SimWorld.h"
#include "StateAccess.h"
#include "WaterCoreWorld.h"

using tn::test::CoreOf;

// Builds a world (a whole simulation or the water core alone) with make() for one thread and for 3
// and 8 (their bands on every tick, however few chunks are marked), ticks them `ticks` times and
// asserts equal states every `compareEvery` ticks. afterTick(world, tick) sees the one-thread world after each tick.
template <class Make, class AfterTick>
void ExpectTheSameWorldOnEveryThreadCount(Make make, int ticks, int compareEvery, AfterTick afterTick) {
  auto single = make();
  CoreOf(single.core()).scheduler.setThreads(1);
  std::vector<decltype(make())> threaded;
  for (const int threads : {3, 8}) {
    threaded.push_back(make());
    CoreOf(threaded.back().core()).scheduler.setThreads(threads, 0, /*adaptWidth=*/false);
  }
  for (int tick = 1; tick <= ticks; ++tick) {
    tn::test::TickOnce(single);
    for (auto& world : threaded) tn::test::TickOnce(world);
    afterTick(single, tick);
    if (::testing::Test::HasFatalFailure()) return;
    if (tick % compareEvery != 0) continue;
    for (auto& world : threaded) {
      ASSERT_EQ(tn::test::WorldStateHash(world), tn::test::WorldStateHash(single))
          << "tick " << tick << ", " << CoreOf(world.core()).scheduler.threads() << " threads";
    }
  }
}
