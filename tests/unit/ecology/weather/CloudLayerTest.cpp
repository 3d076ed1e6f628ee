// The cloud layer: merging on the ring, the cover, water given to the sky and the vapour store.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "ecology/weather/CloudLayer.h"
#include "ecology/weather/WeatherState.h"
#include "StateAccess.h"

using tn::test::CloudsOf;

namespace {

Cloud MakeCloud(double x, double water, double size = 8.0) { return Cloud{x, water, 1.0, 0.0, 0, size, size}; }

TEST(CloudLayer, CloudsMergeAcrossTheEdgeOfTheRing) {
  CloudLayer sky;
  sky.resize(100, 8);
  CloudsOf(sky).clouds = {MakeCloud(99.5, 1.0), MakeCloud(0.9, 1.0)};  // 1.4 apart across the edge; spreads 1.504
  CloudsOf(sky).clouds[1].rainCharge = 2.0;
  CloudsOf(sky).clouds[1].fresh = 1;
  sky.mergeClouds();
  ASSERT_EQ(CloudsOf(sky).clouds.size(), 1u);
  EXPECT_NEAR(CloudsOf(sky).clouds[0].x, 0.2, 1e-12);  // the midpoint, taken onto the ring
  EXPECT_EQ(CloudsOf(sky).clouds[0].water, 2.0);
  EXPECT_EQ(CloudsOf(sky).clouds[0].rainCharge, 2.0);
  EXPECT_EQ(CloudsOf(sky).clouds[0].fresh, 1);

  CloudsOf(sky).clouds = {MakeCloud(99.5, 1.0), MakeCloud(1.1, 1.0)};  // 1.6 apart: two clouds stay
  sky.mergeClouds();
  EXPECT_EQ(CloudsOf(sky).clouds.size(), 2u);
}

TEST(CloudLayer, TwoDryCloudsMergeIntoTheFirstWithoutDividingByZero) {
  CloudLayer sky;
  sky.resize(50, 8);
  CloudsOf(sky).clouds = {MakeCloud(10.0, 0.0, 6.0), MakeCloud(10.5, 0.0, 9.0), MakeCloud(30.0, 1.0)};
  CloudsOf(sky).clouds[0].speed = 0.9;
  sky.mergeClouds();
  ASSERT_EQ(CloudsOf(sky).clouds.size(), 2u);
  EXPECT_EQ(CloudsOf(sky).clouds[0].x, 10.0);
  EXPECT_EQ(CloudsOf(sky).clouds[0].size, 6.0);
  EXPECT_EQ(CloudsOf(sky).clouds[0].speed, 0.9);
  EXPECT_EQ(CloudsOf(sky).clouds[0].water, 0.0);
  EXPECT_EQ(CloudsOf(sky).clouds[1].x, 30.0);
}

TEST(CloudLayer, TheCoverOfALoneCloudSumsToItsWater) {
  CloudLayer sky;
  sky.resize(200, 8);
  CloudsOf(sky).clouds = {MakeCloud(50.3, 100.0)};
  sky.computeCover();
  const double sum = std::accumulate(CloudsOf(sky).cover.begin(), CloudsOf(sky).cover.end(), 0.0);
  EXPECT_NEAR(sum, 100.0, 0.5);
  // size and speed sums weigh the cover
  EXPECT_DOUBLE_EQ(CloudsOf(sky).sizeSum[50], 8.0 * CloudsOf(sky).cover[50]);
  EXPECT_DOUBLE_EQ(CloudsOf(sky).speedSum[50], CloudsOf(sky).cover[50]);
}

TEST(CloudLayer, ABigCloudCoversTheColumnsWithin24OfItsCentre) {
  CloudLayer sky;
  sky.resize(100, 8);
  CloudsOf(sky).clouds = {MakeCloud(10.5, 1625.0)};  // spread capped at 8; wraps over the left edge
  sky.computeCover();
  for (int j = -14; j <= 35; ++j) EXPECT_GT(CloudsOf(sky).cover[size_t((j + 100) % 100)], 0.0) << j;
  EXPECT_EQ(CloudsOf(sky).cover[36], 0.0);
  EXPECT_EQ(CloudsOf(sky).cover[100 - 15], 0.0);
  const double g = 1625.0 / 20.053026197048002;  // the peak at the centre column
  EXPECT_DOUBLE_EQ(CloudsOf(sky).cover[10], g);
}

TEST(CloudLayer, DriftMovesWithTheWindAndKeepsTheCloudOnTheRing) {
  CloudLayer sky;
  sky.resize(20, 8);
  CloudsOf(sky).clouds = {MakeCloud(19.999, 1.0)};
  sky.drift();
  EXPECT_EQ(CloudsOf(sky).driftCounter, 1);
  const double wind = 0.005 + 0.004 * std::sin(6.283185307179586 / 8000.0);
  EXPECT_DOUBLE_EQ(CloudsOf(sky).clouds[0].x, std::fmod(19.999 + wind, 20.0));
  EXPECT_DOUBLE_EQ(CloudsOf(sky).scroll, wind);
  EXPECT_NE(CloudsOf(sky).clouds[0].targetSize, 8.0);  // size had reached its target: a new one was drawn
}

TEST(CloudLayer, WaterJoinsTheNearestCloudWithin16Columns) {
  CloudLayer sky;
  sky.resize(100, 8);
  // 16 to the right, 16 to the left across the edge.
  CloudsOf(sky).clouds = {MakeCloud(26.5, 1.0), MakeCloud(94.5, 1.0)};
  sky.giveToSky(10, 0.5);
  EXPECT_EQ(CloudsOf(sky).clouds[1].water, 1.5);  // a tie: the later cloud wins
  EXPECT_EQ(CloudsOf(sky).clouds[1].fresh, 1);
  EXPECT_EQ(CloudsOf(sky).clouds[0].water, 1.0);

  sky.giveToSky(60, 0.25);  // nothing within 16: a new cloud over the column
  ASSERT_EQ(CloudsOf(sky).clouds.size(), 3u);
  EXPECT_EQ(CloudsOf(sky).clouds[2].x, 60.5);
  EXPECT_EQ(CloudsOf(sky).clouds[2].water, 0.25);
  EXPECT_EQ(CloudsOf(sky).clouds[2].fresh, 1);
  EXPECT_GE(CloudsOf(sky).clouds[2].speed, 0.8);
  EXPECT_LT(CloudsOf(sky).clouds[2].speed, 1.2);
  EXPECT_EQ(CloudsOf(sky).clouds[2].size, CloudsOf(sky).clouds[2].targetSize);
}

TEST(VapourStore, ReleasesIntoTheSkyAtAQuarterCell) {
  WeatherState weather;
  weather.resize(40);
  EXPECT_TRUE(weather.addVapour(7, 0.1));
  EXPECT_TRUE(weather.addVapour(7, 0.1));
  EXPECT_EQ(tn::test::WeatherOf(weather).vapour[7], 0.2);
  EXPECT_TRUE(CloudsOf(tn::test::WeatherOf(weather).cloudLayer).clouds.empty());
  EXPECT_TRUE(weather.addVapour(7, 0.1));
  EXPECT_EQ(tn::test::WeatherOf(weather).vapour[7], 0.0);
  ASSERT_EQ(CloudsOf(tn::test::WeatherOf(weather).cloudLayer).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(weather).cloudLayer).clouds[0].water, 0.1 + 0.1 + 0.1);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(weather).cloudLayer).clouds[0].x, 7.5);

  EXPECT_TRUE(weather.addVapour(3, 0.25));  // exactly a quarter releases
  EXPECT_EQ(tn::test::WeatherOf(weather).vapour[3], 0.0);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(weather).cloudLayer).clouds[0].water, 0.1 + 0.1 + 0.1 + 0.25);

  EXPECT_FALSE(weather.addVapour(-1, 0.1));
  EXPECT_FALSE(weather.addVapour(40, 0.1));
}

}  // namespace
