// The temperature steps on several threads: bands of chunk columns step at once, which must give the
// world one thread gives, also where convection carries a column's mean into the chunks below.
#include <gtest/gtest.h>

#include "QualityWorld.h"
#include "world/scenarios/Scenarios.h"

namespace {

// A lake 21 chunks wide (21 = 1 modulo the step spacing, so that chunks beside each other step in
// the same tick), warm water under cold water so that every column overturns, and a dam break in it
// so that the water also carries its temperature sideways.
QualityWorld LayeredLake() {
  QualityWorld w(42, 24);  // 336 x 192 cells
  for (int x = 1; x < 335; ++x) w.solid(x, 180);
  for (int y = 20; y < 180; ++y) {
    w.solid(1, y);
    w.solid(334, y);
  }
  for (int y = 60; y < 180; ++y) {
    for (int x = 2; x < 334; ++x) {
      if (y < 100 && x > 200) continue;  // the dam break's gap
      tn::PlaceWater(*w.ca, x, y, 1.0f);
      w.temperature(x, y, y < 120 ? 1.0f + float(x % 5) : 18.0f + float(x % 7));
    }
  }
  return w;
}

TEST(TemperatureBands, EveryThreadCountGivesTheSameTemperatures) {
  QualityWorld single = LayeredLake();
  single.ca->setTickThreads(1);
  std::vector<QualityWorld> threaded;
  for (const int threads : {3, 8}) {
    threaded.push_back(LayeredLake());
    threaded.back().ca->setTickThreads(threads, 0);  // bands on every tick, however few chunks are marked
  }
  for (int tick = 1; tick <= 200; ++tick) {
    single.ca->step();
    for (QualityWorld& w : threaded) w.ca->step();
    if (tick % 20 != 0) continue;
    for (QualityWorld& w : threaded) {
      ASSERT_EQ(SavedStateHash(*w.ca), SavedStateHash(*single.ca))
          << "tick " << tick << ", " << w.ca->tickWorkers().threads() << " threads";
    }
  }
  // The layers have mixed: the cold top of a column is no longer as cold as it was laid.
  EXPECT_GT(single.temperatureAt(50, 70), 2.0f);
}

}  // namespace
