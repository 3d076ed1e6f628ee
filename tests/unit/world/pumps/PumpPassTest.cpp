// The per-pump work of a tick on a small world: drawing, travelling, pouring, waking and re-fitting.
#include <gtest/gtest.h>

#include "FakeCells.h"
#include "world/pumps/PumpPass.h"

namespace {

// A pump on tile (1, 10) of a 4 x 12-tile world; its ends and hose pieces are set by each test.
Pump MakePump(std::vector<HoseOpenEnd> ends, int pieces) {
  Pump pump;
  pump.column = 1;
  pump.row = 10;
  pump.openEnds = std::move(ends);
  // The flag follows the open ends, not the pieces: a hose without an open end counts as none.
  pump.hasHose = pump.openEnds.empty() ? 0 : 1;
  // The number of pieces sets the hose room, one unit each, so a test picks it to allow or to cap
  // the draw.
  for (int i = 0; i < pieces; ++i) pump.cells.push_back({2, 10 - i, i + 1, 8, 5});
  return pump;
}

TEST(PumpDraw, EndEightTilesUpMovesAQuarterATick) {
  tn::test::FakeCells world(32, 96);
  // Tile (1, 10) covers cells 8 to 15 by 80 to 87, so it now holds 64 units.
  world.fillTile(1, 10, 1.0f);
  const Pump pump = MakePump({{3, 2, 4, 9}}, 9);
  HoseQueue queue;
  tn::DrawIntoHose(pump, queue, world, 0.5);
  ASSERT_EQ(queue.size(), 1u);
  // Cells store floats, so the amount really removed may differ a little from the 0.25 asked for.
  // The parcel must carry the real loss, which is why the balance below is exact.
  EXPECT_NEAR(queue[0].amount, 0.25, 1e-6);
  EXPECT_EQ(queue[0].end, 0);
  EXPECT_EQ(queue[0].delay, 18);
  // What the parcel carries is exactly what the tile lost.
  EXPECT_EQ(64.0 - world.tileWater(1, 10), queue[0].amount);
}

TEST(PumpDraw, TwoEndsShareByWeight) {
  tn::test::FakeCells world(32, 96);
  world.masses[world.at(8, 80)] = 0.25f;
  world.masses[world.at(9, 80)] = 0.0625f;
  world.temperatures[world.at(8, 80)] = 10.0f;
  world.dirt[world.at(8, 80)] = {0.03, 0, 0, 0};
  // End 0 level with the pump (weight 1), end 1 eight tiles up (0.5); 0.3125 is all the tile holds.
  const Pump pump = MakePump({{3, 10, 8, 1}, {2, 2, 4, 9}}, 9);
  HoseQueue queue;
  // The rate would allow 0.5 * 1.5 / 2 = 0.375, so the water in the tile is the limit and both
  // cells are emptied.
  tn::DrawIntoHose(pump, queue, world, 0.5);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[0].amount, 0.3125 * 2 / 3);
  EXPECT_EQ(queue[0].amount + queue[1].amount, 0.3125);
  EXPECT_EQ(queue[0].delay, 2);
  EXPECT_EQ(queue[1].delay, 18);
  // Only the water that had a temperature counts for the parcel's temperature.
  EXPECT_EQ(queue[0].temperature, 10.0f);
  EXPECT_DOUBLE_EQ(queue[0].dirt[0], 0.02);
  EXPECT_EQ(queue[0].dirt[0] + queue[1].dirt[0], 0.03);
  EXPECT_EQ(world.tileWater(1, 10), 0.0);
}

TEST(PumpDraw, ParcelsOfWeightOneAndHalfWithPointThreeTaken) {
  std::vector<double> weights = {tn::PumpEndWeight(10, 10), tn::PumpEndWeight(10, 2)};
  std::vector<double> shares(2);
  tn::SplitByWeights(weights, weights[0] + weights[1], 0.3, shares);
  EXPECT_DOUBLE_EQ(shares[0], 0.2);
  EXPECT_DOUBLE_EQ(shares[1], 0.1);
}

TEST(PumpDraw, HoseOfThreePiecesStopsAtThreeUnits) {
  tn::test::FakeCells world(32, 96);
  world.fillTile(1, 10, 1.0f);
  const Pump pump = MakePump({{3, 10, 8, 40}}, 3);  // far end: nothing arrives during the test
  HoseQueue queue;
  // Only drawing runs here, so no delay counts down and no parcel leaves the queue.
  for (int tick = 0; tick < 10; ++tick) tn::DrawIntoHose(pump, queue, world, 0.5);
  // Six draws of 0.5 fill the three units; the other four ticks must not queue parcels for a
  // sliver of room left by rounding.
  EXPECT_EQ(queue.size(), 6u);
  EXPECT_NEAR(tn::QueueWater(queue), 3.0, 1e-5);
  EXPECT_EQ(64.0 - world.tileWater(1, 10), tn::QueueWater(queue));
}

TEST(PumpDraw, NothingWithoutHoseOrWaterOrWithAllEndsTooHigh) {
  tn::test::FakeCells world(32, 96);
  HoseQueue queue;
  // This queue is shared by the first three calls, so its size of 1 below shows that only the
  // third one drew.
  tn::DrawIntoHose(MakePump({{3, 10, 8, 1}}, 1), queue, world, 0.5);  // dry tile
  world.fillTile(1, 10, 1.0f);
  tn::DrawIntoHose(MakePump({}, 1), queue, world, 0.5);              // no open end
  tn::DrawIntoHose(MakePump({{3, 0, 4, 11}}, 11), queue, world, 0.5);  // 10 tiles up is allowed...
  ASSERT_EQ(queue.size(), 1u);
  HoseQueue high;
  // Row -6 is 16 tiles above row 10, where the weight reaches 0; 10 tiles up still gives 1 - 10/16
  // = 0.375.
  tn::DrawIntoHose(MakePump({{3, -6, 4, 17}}, 17), high, world, 0.5);  // ...16 up is not
  EXPECT_TRUE(high.empty());
}

TEST(PumpDraw, ClosedCellsOfThePumpTileAreNotDrawn) {
  tn::test::FakeCells world(32, 96);
  world.fillTile(1, 10, 1.0f);
  for (int x = 8; x < 16; ++x) {
    for (int y = 80; y < 88; ++y) {
      // Only cell (8, 80) stays open.
      if (x != 8 || y != 80) world.closed.insert({x, y});
    }
  }
  HoseQueue queue;
  // Rate and hose room are both 5, so the single open cell with its one unit is what limits the
  // draw.
  tn::DrawIntoHose(MakePump({{3, 10, 8, 1}}, 5), queue, world, 5.0);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].amount, 1.0);
  EXPECT_EQ(world.tileWater(1, 10), 63.0);
}

TEST(PumpPour, ParcelOfDistanceOnePoursInTheNextTickButOne) {
  tn::test::FakeCells world(32, 96);
  const Pump pump = MakePump({{3, 10, 8, 1}}, 1);
  HoseQueue queue = {HoseParcel{.amount = 0.5, .end = 0, .delay = tn::ParcelDelay(1)}};
  // The delay of 2 falls to 1 in this call; the next one brings it to 0 and pours in the same
  // call.
  EXPECT_EQ(tn::PourArrivals(pump, queue, world), 0.0);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(tn::PourArrivals(pump, queue, world), 0.5);
  EXPECT_TRUE(queue.empty());
  // Left face of tile (3, 10): cells (24, 83) and (24, 84).
  EXPECT_EQ(world.mass(24, 83), 0.25f);
  EXPECT_EQ(world.mass(24, 84), 0.25f);
}

TEST(PumpPour, InvalidEndWaitsAndRemnantsGoToTheReservoir) {
  tn::test::FakeCells world(32, 96);
  const Pump pump = MakePump({{3, 10, 8, 1}}, 1);
  // The pump has one open end, so 1 and -1 name none. Both parcels have arrived but have nowhere
  // to pour, and they stay queued with their water.
  HoseQueue queue = {HoseParcel{.amount = 0.5, .end = 1, .delay = 0},
                     HoseParcel{.amount = 0.5, .end = -1, .delay = 0},
                     HoseParcel{.amount = 5e-7, .end = 0, .delay = 7, .dirt = {0, 0.1, 0, 0}}};
  EXPECT_EQ(tn::PourArrivals(pump, queue, world), 0.0);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].amount, 0.5);
  EXPECT_EQ(queue[1].amount, 0.5);
  // The remnant goes although its delay is still 7, so its size decides and not its arrival. Its
  // dirt is booked under rounding, which keeps both balances closed.
  EXPECT_EQ(world.reservoir, 5e-7);
  EXPECT_EQ(world.rounding[1], 0.1);
  EXPECT_TRUE(world.pours.empty());
}

TEST(PumpWake, RearmsAWetPumpAndWakesEndsOfArrivingParcels) {
  tn::test::FakeCells world(32, 96);
  const Pump pump = MakePump({{3, 10, 8, 1}, {1, 5, 4, 5}}, 5);
  HoseQueue queue = {HoseParcel{.amount = 0.5, .end = 1, .delay = 1},
                     HoseParcel{.amount = 0.5, .end = 0, .delay = 2},
                     HoseParcel{.amount = 0.5, .end = 2, .delay = 0}};
  // Only the first parcel wakes cells: it arrives in this tick at end 1, the lower face of tile
  // (1, 5). The second needs two ticks, and the third names an end that does not exist.
  tn::WakePump(pump, &queue, world);
  EXPECT_TRUE(world.rearmed.empty());
  EXPECT_EQ(world.woken, (std::vector<std::pair<int, int>>{{11, 47}, {12, 47}}));
  // One wet cell in the far corner of the tile is enough; the rearming is recorded at the tile's
  // first cell, (8, 80).
  world.masses[world.at(15, 87)] = 0.001f;
  // A null queue is allowed and stands for a pump without parcels.
  tn::WakePump(pump, nullptr, world);
  EXPECT_EQ(world.rearmed, (std::vector<std::pair<int, int>>{{8, 80}}));
}

TEST(HoseFit, RemovedPumpReturnsWaterAndDirtAndStrayEndsGoToZero) {
  tn::test::FakeCells world(32, 96);
  const std::vector<Pump> pumps = {MakePump({{3, 10, 8, 1}, {1, 5, 4, 5}}, 5)};
  HoseMap hoses;
  // The pump has two ends, so index 1 stays as it is, while 2 and -7 are out of range and become
  // 0.
  hoses[{1, 10}] = {HoseParcel{.amount = 0.5, .end = 1}, HoseParcel{.amount = 0.5, .end = 2},
                    HoseParcel{.amount = 0.5, .end = -7}};
  // No pump stands at (6, 6), so this entry is dropped: 0.25 + 0.5 goes to the reservoir and 0.1 +
  // 0.3 of the first dirt kind is booked as removed.
  hoses[{6, 6}] = {HoseParcel{.amount = 0.25, .dirt = {0.1, 0, 0, 0.2}},
                   HoseParcel{.amount = 0.5, .dirt = {0.3, 0, 0, 0}}};
  tn::FitHosesToPumps(pumps, hoses, world);
  ASSERT_EQ(hoses.size(), 1u);
  const auto& queue = hoses.at({1, 10});
  EXPECT_EQ(queue[0].end, 1);
  EXPECT_EQ(queue[1].end, 0);
  EXPECT_EQ(queue[2].end, 0);
  EXPECT_EQ(world.reservoir, 0.75);
  EXPECT_DOUBLE_EQ(world.removed[0], 0.4);
  EXPECT_EQ(world.removed[3], 0.2);
}

}  // namespace
