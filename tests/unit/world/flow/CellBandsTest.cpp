// The cells phase on several threads: its column bands must book the same float rounding as one
// pass, also where a band has no simulated chunk in a chunk row between two runs that cross band
// boundaries (such a band does not hold back the band to its right).
#include <gtest/gtest.h>

#include "FlowWorld.h"

namespace {

// Three walled basins with a dam break each, side by side with empty chunk columns between them,
// so that in many chunk rows a band lies in a gap while the runs beside it cross band boundaries.
FlowWorld BasinsWorld() {
  FlowWorld w(48, 16);  // 24 x 8 chunks
  for (const int left : {8, 136, 264}) {
    const int right = left + 104;
    w.box(left, right, 24, 120);
    for (int y = 40; y < 120; ++y)
      for (int x = left + 1; x < left + 52; ++x) w.water(x, y, 1.0f);
  }
  return w;
}

TEST(CellBands, EveryThreadCountBooksTheSameRoundingBesideEmptyBands) {
  FlowWorld single = BasinsWorld();
  FlowWorld threaded = BasinsWorld();
  single.ca->setTickThreads(1);
  threaded.ca->setTickThreads(8, 0);  // eight bands on every tick, however few chunks are marked
  for (int tick = 1; tick <= 300; ++tick) {
    single.ca->step();
    threaded.ca->step();
    // The rounding book is where a lost or doubled carry shows first; the whole state follows.
    ASSERT_EQ(threaded.ca->pendingRounding, single.ca->pendingRounding) << "tick " << tick;
    if (tick % 50 == 0) {
      ASSERT_EQ(SavedStateHash(*threaded.ca), SavedStateHash(*single.ca)) << "tick " << tick;
    }
  }
}

}  // namespace
