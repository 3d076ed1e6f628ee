// The head on several threads: each band of columns runs its column pass and its row pass alone,
// which holds only while no confined cell (whose relaxation reads its neighbours in the row) lies
// beside a band boundary. Pipes under a ceiling that cross many chunk columns must come out as on one thread.
#include <gtest/gtest.h>

#include "EveryThreadCount.h"
#include "FlowWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// A dam break for the marked chunks, and two pipes fed from tall water columns: a long one across
// most of the width and a short one that crosses a single chunk boundary.
FlowCore PipesWorld() {
  FlowCore w(48, 16);  // 24 x 8 chunks, 384 x 128 cells
  w.box(8, 120, 24, 120);
  for (int y = 40; y < 120; ++y)
    for (int x = 9; x < 60; ++x) w.water(x, y, 1.0f);
  struct Pipe {
    int left, right, ceiling;
  };
  for (const Pipe pipe : {Pipe{130, 370, 60}, Pipe{150, 190, 90}}) {
    w.solid(pipe.left, pipe.right, pipe.ceiling, pipe.ceiling + 1);          // ceiling
    w.solid(pipe.left, pipe.right + 1, pipe.ceiling + 4, pipe.ceiling + 5);  // floor
    w.solid(pipe.right, pipe.right + 1, pipe.ceiling - 20, pipe.ceiling + 4);
    w.solid(pipe.left - 3, pipe.left - 2, pipe.ceiling - 30, pipe.ceiling + 5);  // the feeding column's wall
    for (int y = pipe.ceiling - 30; y < pipe.ceiling + 4; ++y)
      for (int x = pipe.left - 2; x < pipe.left; ++x) w.water(x, y, 1.0f);
    for (int y = pipe.ceiling + 1; y < pipe.ceiling + 4; ++y)
      for (int x = pipe.left; x < pipe.right; ++x) w.water(x, y, 1.0f);
  }
  return w;
}

int ConfinedCells(const FlowCore& w) {
  int count = 0;
  for (int y = 0; y < w.core().gridHeight(); ++y)
    for (int x = 0; x < w.core().gridWidth(); ++x) count += CoreOf(w.core()).confinedFlags[y][x] != 0;
  return count;
}

TEST(HeadBands, ConfinedPipesAcrossBandBoundariesGiveTheSameWorldOnEveryThreadCount) {
  ExpectTheSameWorldOnEveryThreadCount(PipesWorld, 200, 20, [](const FlowCore& single, int tick) {
    if (tick == 1) {
      ASSERT_GT(ConfinedCells(single), 500);  // the pipes are full and under pressure
    }
  });
}

}  // namespace
