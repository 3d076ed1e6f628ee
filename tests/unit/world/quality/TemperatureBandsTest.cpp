// The temperature steps on several threads: bands of chunk columns step at once, which must give the
// world one thread gives, also where convection carries a column's mean into the chunks below.
#include <gtest/gtest.h>

#include "EveryThreadCount.h"
#include "QualityWorld.h"
#include "simulation/scenarios/Scenarios.h"

namespace {

// A lake 21 chunks wide (21 = 1 modulo the step spacing, so that chunks beside each other step in
// the same tick), warm water under cold water so that every column overturns, and a dam break in it
// so that the water also carries its temperature sideways.
QualityCore LayeredLake() {
  QualityCore w(42, 24);  // 336 x 192 cells
  for (int x = 1; x < 335; ++x) w.solid(x, 180);
  for (int y = 20; y < 180; ++y) {
    w.solid(1, y);
    w.solid(334, y);
  }
  for (int y = 60; y < 180; ++y) {
    for (int x = 2; x < 334; ++x) {
      if (y < 100 && x > 200) continue;  // the dam break's gap
      w.core().placeWater(x, y, 1.0f);
      w.temperature(x, y, y < 120 ? 1.0f + float(x % 5) : 18.0f + float(x % 7));
    }
  }
  return w;
}

TEST(TemperatureBands, EveryThreadCountGivesTheSameTemperatures) {
  ExpectTheSameWorldOnEveryThreadCount(LayeredLake, 200, 20, [](const QualityCore& single, int tick) {
    // The layers have mixed: the cold top of a column is no longer as cold as it was laid.
    if (tick == 200) {
      EXPECT_GT(single.temperatureAt(50, 70), 2.0f);
    }
  });
}

}  // namespace
