// The temperature step of one chunk: records coming and going, filling, depth, flow, sun, air and convection.
#include <gtest/gtest.h>

#include <cmath>

#include "QualityWorld.h"
#include "world/quality/WaterTemperature.h"
#include "world/quality/temperature/TemperaturePass.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

// Parameters that change nothing but what a test switches on.
struct QuietParams {
  // The parameters refer to this array, so a test can fill it after construction and the step sees
  // the values. A copied QuietParams would still refer to the array of the object it was copied
  // from.
  float sun[256] = {};
  TemperatureStepParams p;
  QuietParams() {
    // Water that starts without a temperature and has no set neighbour takes this value. The air,
    // ground and ice factors are not touched here; a test that needs one sets it itself.
    p.groundTemperature = 9.0f;
    p.subStepCount = 1;
    p.subStepDays = 0.0f;
    p.depthConductivity = tn::DepthConductivityTable();
    p.sunHeating = sun;
  }
};

TEST(ChunkStep, ChunkThatDriesOutLosesItsRecord) {
  QualityCore w(4, 4);
  // Sets a temperature in a cell without water, so the record exists but the chunk holds nothing
  // wet to keep it.
  w.temperature(3, 3, 10.0f);
  QuietParams q;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[0], nullptr);
}

TEST(ChunkStep, IdleChunkThatWasNeverWetGetsNoRecord) {
  QualityCore w(4, 4);
  w.water(3, 3, 1.0f);
  QuietParams q;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(w.temperatureRecords(), 0);
  // Water and parameters are the same as in the first step. Only the activity state differs, so it
  // alone decides whether a wet chunk gets its first record.
  CoreOf(w.core()).chunkActivity.state[0] = 1;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  ASSERT_NE(CoreOf(w.core()).temperatureStore.chunks[0], nullptr);
  EXPECT_EQ(w.temperatureAt(3, 3), 9.0f);  // alone it takes the ground temperature
}

TEST(ChunkStep, NewWaterTakesTheMeanOfItsSetNeighbours) {
  QualityCore w(4, 4);
  w.waterRect(5, 5, 7, 5, 1.0f);
  w.water(6, 6, 1.0f);
  w.temperature(5, 5, 10.0f);
  w.temperature(7, 5, 21.0f);
  QuietParams q;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  // The cell lies between 10 and 21 degrees: (10 + 21) / 2 = 15.5. The dry cells above it do not
  // count, nor does the still unset one below.
  EXPECT_EQ(w.temperatureAt(6, 5), 15.5f);
  EXPECT_EQ(w.temperatureAt(6, 6), 15.5f);  // filled from the cell filled just before
}

TEST(ChunkStep, DryAndSolidCellsBecomeUnset) {
  QualityCore w(4, 4);
  // This wet cell keeps the chunk's record alive, so the other two cells have to be cleared one by
  // one and not by dropping the whole record.
  w.water(2, 2, 1.0f);
  w.temperature(2, 2, 10.0f);
  w.temperature(3, 2, 10.0f);  // dry
  w.solid(4, 2);
  w.temperature(4, 2, 10.0f);
  QuietParams q;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(w.temperatureAt(2, 2), 10.0f);
  EXPECT_EQ(w.temperatureAt(3, 2), TemperatureChunk::Unset);
  EXPECT_EQ(w.temperatureAt(4, 2), TemperatureChunk::Unset);
}

TEST(ChunkStep, SunHeatsBySetCellsAboveHalvingEveryFourAndStartsAt32UnderRock) {
  QualityCore w(4, 4);
  QuietParams q;
  // With a surface heating of 1 degree, depth d receives 2^(-d/4): 1 at depth 0, 0.5 at depth 4,
  // 0.25 at depth 8. Under rock the count starts at 32, which leaves 2^-8. The top warms most, so
  // the column stays stable and convection does not blur the values.
  tn::FillSunHeatingTable(q.sun, 1.0f);
  w.waterRect(3, 4, 3, 12, 1.0f);  // open column under dry air
  w.solid(6, 3);
  w.water(6, 4, 1.0f);  // under a rock ceiling
  for (int y = 4; y <= 12; ++y) w.temperature(3, y, 10.0f);
  w.temperature(6, 4, 10.0f);
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(w.temperatureAt(3, 4), 11.0f);
  EXPECT_EQ(w.temperatureAt(3, 8), 10.5f);
  EXPECT_EQ(w.temperatureAt(3, 12), 10.25f);
  EXPECT_EQ(w.temperatureAt(6, 4), 10.0f + std::exp2(-8.0f));
  const TemperatureChunk& record = *CoreOf(w.core()).temperatureStore.chunks[0];
  EXPECT_EQ(record.depth[3], 255);  // row 15 of the column is dry
}

TEST(ChunkStep, DepthCountsOnAcrossTheChunkBorder) {
  QualityCore w(4, 4);
  QuietParams q;
  tn::FillSunHeatingTable(q.sun, 1.0f);
  w.waterRect(3, 8, 3, 19, 1.0f);
  for (int y = 8; y <= 19; ++y) w.temperature(3, y, 10.0f);
  // Chunk 0 has to be stepped first: it stores the depth of its bottom row, and chunk 2 below
  // counts on from there, so row 16 gets depth 8.
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[0]->depth[3], 7);  // rows 8..15: depths 0..7
  tn::TemperaturePass::stepChunk(w.core(), 2, q.p);
  EXPECT_EQ(w.temperatureAt(3, 16), 10.0f + std::exp2(-8.0f / 4.0f));  // depth 8
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[2]->depth[3], 255);
}

TEST(ChunkStep, WaterUnderAChunkWithoutDepthsContinuesFrom64AndGetsNoSun) {
  QualityCore w(4, 4);
  QuietParams q;
  tn::FillSunHeatingTable(q.sun, 1.0f);
  w.waterRect(3, 10, 3, 20, 1.0f);
  for (int y = 10; y <= 20; ++y) w.temperature(3, y, 10.0f);
  tn::TemperaturePass::stepChunk(w.core(), 2, q.p);  // chunk 0 has never been stepped: its depth bytes are 255
  // By the halving rule alone, depth 64 would still bring 2^-16 degrees, which a float near 10 can
  // hold. Exact equality therefore shows that the heating is cut off there and not merely rounded
  // away.
  EXPECT_EQ(w.temperatureAt(3, 16), 10.0f);
  EXPECT_EQ(CoreOf(w.core()).temperatureStore.chunks[2]->depth[3], 255);
}

TEST(ChunkStep, UnstableColumnMixesToItsMassWeightedMean) {
  QualityCore w(4, 4);
  QuietParams q;
  w.waterRect(3, 4, 3, 7, 1.0f);
  // The half-full bottom cell tells the two means apart: weighted by mass it is 54 / 3.5, about
  // 15.43, while a plain mean of the four cells would be 16.
  w.water(3, 7, 0.5f);
  w.temperature(3, 4, 4.0f);  // densest water on top
  for (int y = 5; y <= 7; ++y) w.temperature(3, y, 20.0f);
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  for (int y = 4; y <= 7; ++y) EXPECT_FLOAT_EQ(w.temperatureAt(3, y), float((4.0 + 20.0 * 2.5) / 3.5)) << y;
}

TEST(ChunkStep, StableLayersStayApart) {
  QualityCore w(4, 4);
  QuietParams q;
  w.waterRect(3, 4, 3, 5, 1.0f);
  w.temperature(3, 4, 20.0f);  // warm light water over water at 4 degrees
  w.temperature(3, 5, 4.0f);
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  // Exact equality also shows that a sub-step of zero days passes no heat between touching layers
  // of 20 and 4 degrees.
  EXPECT_EQ(w.temperatureAt(3, 4), 20.0f);
  EXPECT_EQ(w.temperatureAt(3, 5), 4.0f);
}

TEST(ChunkStep, ConvectionReachesIntoTheChunkBelow) {
  QualityCore w(4, 4);
  QuietParams q;
  w.waterRect(3, 12, 3, 19, 1.0f);
  w.temperature(3, 12, 4.0f);
  for (int y = 13; y <= 19; ++y) w.temperature(3, y, 12.0f);
  // Only chunk 0 is stepped, yet rows 16 to 19 belong to chunk 2 and change too, so a step writes
  // outside its own chunk. The mean is (4 + 7 x 12) / 8 = 11.
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  for (int y = 12; y <= 19; ++y) EXPECT_FLOAT_EQ(w.temperatureAt(3, y), 11.0f) << y;
}

TEST(ChunkStep, InflowFromTheLeftCarriesItsTemperatureOnlyInMarkedChunks) {
  for (uint8_t marked : {0, 1}) {
    QualityCore w(4, 4);
    QuietParams q;
    w.waterRect(3, 5, 4, 5, 1.0f);
    w.temperature(3, 5, 30.0f);
    w.temperature(4, 5, 10.0f);
    CoreOf(w.core()).horizontalFlux[5][3] = 0.01f;  // towards the right: 20 ticks bring 0.2 of a cell
    CoreOf(w.core()).chunkActivity.marks[0] = marked;
    tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
    // A fifth of the cell is replaced: 0.8 x 10 + 0.2 x 30 = 14. The giving cell keeps its 30
    // degrees, since outflow takes water but does not change the temperature of the rest.
    EXPECT_FLOAT_EQ(w.temperatureAt(4, 5), marked ? 14.0f : 10.0f);
    EXPECT_EQ(w.temperatureAt(3, 5), 30.0f);
  }
}

TEST(ChunkStep, InflowAcrossTheChunkEdgeCountsOnlyFromAMarkedNeighbour) {
  // Chunk 0 holds columns 0 to 15, chunk 1 columns 16 to 31; both edges, the neighbour marked or not.
  struct Case {
    // Chunk indices first, then the columns of the giving and the receiving cell.
    int stepped, neighbour, from, to;
    float flux;  // on the face between columns 15 and 16
  };
  for (const Case& edge : {Case{1, 0, 15, 16, 0.01f}, Case{0, 1, 16, 15, -0.01f}}) {
    for (uint8_t marked : {0, 1}) {
      QualityCore w(4, 4);
      QuietParams q;
      w.waterRect(15, 5, 16, 5, 1.0f);
      w.temperature(edge.from, 5, 30.0f);
      w.temperature(edge.to, 5, 10.0f);
      // A face is stored under the cell on its left, so both cases use column 15 and differ in
      // sign: positive flows right into chunk 1, negative flows left into chunk 0.
      CoreOf(w.core()).horizontalFlux[5][15] = edge.flux;
      CoreOf(w.core()).chunkActivity.marks[size_t(edge.stepped)] = 1;
      CoreOf(w.core()).chunkActivity.marks[size_t(edge.neighbour)] = marked;
      tn::TemperaturePass::stepChunk(w.core(), edge.stepped, q.p);
      EXPECT_FLOAT_EQ(w.temperatureAt(edge.to, 5), marked ? 14.0f : 10.0f) << edge.stepped << " " << int(marked);
    }
  }
}

TEST(ChunkStep, IceOnAnySideCoolsTheWaterTowardsZero) {
  const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& side : sides) {
    QualityCore w(4, 4);
    QuietParams q;
    // One icy side takes a quarter of the distance to zero: 10 - 0.25 x 10 = 7.5.
    q.p.iceFactor = 0.25f;
    w.water(5, 5, 1.0f);
    w.temperature(5, 5, 10.0f);
    w.solid(5 + side[0], 5 + side[1], 2);
    tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
    EXPECT_EQ(w.temperatureAt(5, 5), 7.5f) << side[0] << " " << side[1];
  }
}

TEST(ChunkStep, InflowFromAboveCarriesItsTemperature) {
  QualityCore w(4, 4);
  QuietParams q;
  w.water(3, 4, 0.5f);
  w.water(3, 5, 0.5f);
  w.temperature(3, 4, 20.0f);
  w.temperature(3, 5, 10.0f);
  // This is the face below row 4, with positive flux running down. The warmer water already lies
  // on top, so convection adds nothing to the result.
  CoreOf(w.core()).verticalFlux[4][3] = 0.005f;  // 0.1 of a cell in 20 ticks
  CoreOf(w.core()).chunkActivity.marks[0] = 1;
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_FLOAT_EQ(w.temperatureAt(3, 5), 12.0f);  // (0.4 x 10 + 0.1 x 20) / 0.5
}

TEST(ChunkStep, SurfaceApproachesTheAirAndRockTheFixedSevenDegrees) {
  QualityCore w(4, 4);
  QuietParams q;
  q.p.airTemperature = 30.0f;
  q.p.airFactor = 0.5f;
  // Rock pulls towards 7 and not towards the ground temperature of 9: 20 + 0.25 x (7 - 20) =
  // 16.75, where 9 would give 17.25. The surface goes halfway to the air, from 20 to 25.
  q.p.groundFactor = 0.25f;
  w.waterRect(3, 4, 3, 6, 1.0f);
  w.solid(3, 7);
  for (int y = 4; y <= 6; ++y) w.temperature(3, y, 20.0f);
  tn::TemperaturePass::stepChunk(w.core(), 0, q.p);
  EXPECT_EQ(w.temperatureAt(3, 4), 25.0f);  // exposed
  EXPECT_EQ(w.temperatureAt(3, 5), 20.0f);  // neither exposed nor next to rock
  EXPECT_EQ(w.temperatureAt(3, 6), 16.75f);  // on rock
}

TEST(ChunkStep, EverySetCellEndsBetweenZeroAndForty) {
  QualityCore w(4, 4);
  w.clock(0.375, 14);
  CoreOf(w.core()).currentTickInputs.timeStep = 1000.0;
  float sun[256];
  tn::FillSunHeatingTable(sun, 5.0f);
  const TemperatureStepParams p = tn::MakeTemperatureStepParams(1000.0, 45.0, 20.0, sun);
  w.waterRect(0, 4, 15, 15, 1.0f);
  // The starting values lie between -10 and 49, so some cells begin below and some above the range
  // they must end in.
  for (int y = 4; y <= 15; ++y)
    for (int x = 0; x <= 15; ++x) w.temperature(x, y, float((x * 7 + y * 13) % 60) - 10.0f);
  CoreOf(w.core()).chunkActivity.marks[0] = 1;
  // Over 20 ticks this is 6 cells' worth of water flowing left into a cell that holds 1. An
  // unbounded mix would weigh the old water with -5 and could leave the range.
  CoreOf(w.core()).horizontalFlux[8][8] = -0.3f;
  tn::TemperaturePass::stepChunk(w.core(), 0, p);
  for (int y = 4; y <= 15; ++y) {
    for (int x = 0; x <= 15; ++x) {
      const float t = w.temperatureAt(x, y);
      EXPECT_GE(t, 0.0f);
      EXPECT_LE(t, 40.0f);
    }
  }
}

}  // namespace
