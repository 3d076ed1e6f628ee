// The sky picture: painting cycles, the pixels of a cloud, sampling for the renderer.
#include <gtest/gtest.h>

#include <cstdint>

#include "StateAccess.h"
#include "ecology/weather/CloudLayer.h"
#include "world/core/WorkerPool.h"

using tn::test::CloudsOf;

namespace {

// Checks the sky picture from the noise beneath it to the pixels the renderer reads. The tests put
// clouds or snapshots straight into a CloudLayer through CloudsOf, call drift once a tick until a
// painting cycle has ended, and then read the swapped-in picture with sample or frontPixel.
// LatticeValue computes the integer hash independently, so the noise has a second source to agree
// with; it keeps 16 bits, 0 to 65535.
uint32_t LatticeValue(int32_t i, int32_t j) {
  uint32_t h = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return (h ^ (h >> 16)) & 0xFFFFu;
}

TEST(SkyValueNoise, IntegerPointsGiveTheLatticeValueAndBetweenThemItIsSmooth) {
  for (auto [i, j] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{-7, 11}}) {
    // Dividing by 65535 maps the 16-bit hash onto 0 to 1, both ends included. The pair -7, 11
    // covers a negative coordinate, which wraps when converted to uint32_t.
    EXPECT_DOUBLE_EQ(SkyValueNoise(i, j), LatticeValue(i, j) / 65535.0) << i << "," << j;
    EXPECT_NEAR(SkyValueNoise(i + 1e-9, j), SkyValueNoise(i, j), 1e-9);
    EXPECT_NEAR(SkyValueNoise(i + 1 - 1e-9, j), SkyValueNoise(i + 1, j), 1e-9);
  }
  EXPECT_GE(SkyValueNoise(2.5, 7.25), 0.0);
  EXPECT_LE(SkyValueNoise(2.5, 7.25), 1.0);
}

TEST(SkyPicture, AClearSkyWithoutCloudsStartsNoPaintingCycle) {
  CloudLayer sky;
  sky.resize(20, 8);
  sky.renderColumns();
  EXPECT_EQ(CloudsOf(sky).painting, 0);
  EXPECT_EQ(CloudsOf(sky).nextColumn, 0);
}

TEST(SkyPicture, ThinCoverAndRowsFarFromTheBaseAreTransparent) {
  CloudLayer sky;
  sky.resize(4, 8);
  // The snapshots are set by hand, so no cycle has to run. There is one entry per tile column of 8
  // pixels: pixel 4 lies in column 0 with cover 0.05, pixel 28 in column 3 with cover 30.
  CloudsOf(sky).snapshotCover = {0.05, 0.05, 30.0, 30.0};
  CloudsOf(sky).snapshotMeanSize = {8.0, 8.0, 8.0, 8.0};
  EXPECT_EQ(sky.pixelDensity(4, 60, 0), 0u);  // cover below 0.1
  EXPECT_EQ(sky.pixelDensity(28, 64 + 3, 0), 0u);  // more than 2.75 rows below the base (row 64)
  EXPECT_EQ(sky.pixelDensity(28, 0, 0), 0u);  // far above
  uint32_t alphaAtBase = 0;
  for (int b = 56; b <= 64; ++b) alphaAtBase |= sky.pixelDensity(28, b, 0) & 0xFFu;
  EXPECT_NE(alphaAtBase, 0u);
}

TEST(SkyPicture, ACycleSwapsInAPictureThatTheRendererSamples) {
  CloudLayer sky;
  sky.resize(20, 8);
  CloudsOf(sky).clouds = {Cloud{10.5, 60.0, 1.0, 0.0, 0, 8.0, 8.0}};
  sky.drift();
  EXPECT_EQ(CloudsOf(sky).painting, 1);
  // Starts at 1 for the drift that opened the cycle. The limit of 100 turns a cycle that does not
  // end into a failed check instead of a hang.
  int ticks = 1;
  while (CloudsOf(sky).painting && ticks < 100) {
    sky.drift();
    ++ticks;
  }
  EXPECT_EQ(CloudsOf(sky).painting, 0);
  EXPECT_EQ(CloudsOf(sky).skyClear, 0);
  EXPECT_GE(ticks, 3);  // at most three painted columns a tick
  EXPECT_EQ(CloudsOf(sky).frontEmpty[0], 1);
  EXPECT_EQ(CloudsOf(sky).frontEmpty[10], 0);
  bool seen = false;
  uint32_t out[4];
  for (int y = 0; y < 96 && !seen; ++y) seen = sky.sample(10 * 8 + 4, y, out);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(sky.sample(2, 60, out));  // far from the cloud
}

TEST(SkyPicture, SamplesOutsideThePictureAreFourZeros) {
  CloudLayer sky;
  sky.resize(20, 8);
  // Filled with ones, so the zeros below show that sample writes the array even when it returns
  // false.
  uint32_t out[4] = {1, 1, 1, 1};
  EXPECT_FALSE(sky.sample(20 * 8, 10, out));
  EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0u);
  EXPECT_FALSE(sky.sample(10, 96, out));
  EXPECT_FALSE(sky.sample(-1, 10, out));
  EXPECT_EQ(sky.frontPixel(10, 96), 0u);
  CloudLayer none;
  EXPECT_FALSE(none.sample(0, 0, out));
}

TEST(SkyPicture, PixelColumnsPaintedOnSeveralThreadsGiveTheSamePicture) {
  CloudLayer alone, spread;
  for (CloudLayer* sky : {&alone, &spread}) {
    sky->resize(40, 8);
    CloudsOf(*sky).clouds = {Cloud{5.5, 300.0, 1.0, 0.0, 0, 9.0, 9.0}, Cloud{21.0, 80.0, 0.7, 0.0, 0, 6.0, 6.0},
                   Cloud{33.5, 500.0, 1.3, 0.0, 0, 10.0, 10.0}};
  }
  WorkerPool pool(4);
  const CloudLayer::ForTasks onThePool = [&pool](int count, const std::function<void(int)>& task) {
    pool.run(count, task);
  };
  for (int tick = 0; tick < 40; ++tick) {
    alone.drift();
    spread.drift(onThePool);
  }
  ASSERT_EQ(CloudsOf(spread).skyClear, 0);
  // Counts painted pixels, because two blank pictures would also be equal and prove nothing.
  int shown = 0;
  for (int y = 0; y < CloudLayer::SkyRowsPerPixelSize * 8; ++y) {
    for (int x = 0; x < 40 * 8; ++x) {
      ASSERT_EQ(spread.frontPixel(x, y), alone.frontPixel(x, y)) << x << "," << y;
      shown += alone.frontPixel(x, y) != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(shown, 100);
}

}  // namespace
