// Dirt transport: dirt follows the water's recorded moves, settles, is stirred up, falls, and stays accounted.
#include <gtest/gtest.h>

#include <cstdint>

#include "DirtTestWorld.h"
#include "world/dirt/DirtInterval.h"

using namespace tn::test;

// Checks how the pass interval is read from text, then how one transport pass moves dirt. The pass
// tests write water moves by hand into a chunk's flow arrays, as sums over the interval, and put
// the chunk on the run list. The pass then shares out a cell's dirt by outflow against its mass,
// settles or stirs up mud, and drops dirt from dry cells. Most tests end on the balance, so dirt
// written past addDirtFromSource has to be booked by hand there.
TEST(DirtInterval, ReadFromEnvironmentText) {
  // Missing, unreadable and non-positive text falls back to 2. Leading digits are enough ("7ticks"
  // gives 7), and values above 500 are cut to 500, even those too long for an integer.
  const std::pair<const char*, int32_t> cases[] = {
      {nullptr, 2}, {"0", 2}, {"-3", 2}, {"abc", 2}, {"", 2}, {"1", 1}, {"5", 5}, {"7ticks", 7},
      {"+9", 9},    {"500", 500}, {"501", 500}, {"99999999999999999999999", 500},
  };
  for (const auto& [text, interval] : cases) EXPECT_EQ(tn::ParseDirtInterval(text), interval) << (text ? text : "unset");
}

class DirtTransport : public ::testing::Test {
 protected:
  DirtCoreWorld world{4, 4};  // 32 x 32 cells, four interior chunks
  WaterCore& core = world.core();
  void SetUp() override {
    // The snapshot of cell kinds is taken here, so a test that sets stone afterwards has to call
    // markAll again.
    world.markAll();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) world.setMass(x, y, 1.0f);
  }
  // Makes the record if the chunk has none, so a test can write flows or deposits without adding
  // dirt first.
  DirtChunk& chunkOf(int x, int y) { return CoreOf(core).dirtStore.chunkAt(x, y); }
  static int cell(int x, int y) { return tn::DirtStore::cellIndex(x, y); }
};

TEST_F(DirtTransport, RunsEveryIntervalOnceDirtExists) {
  ASSERT_EQ(WaterCore::dirtTransportInterval(), 2) << "tests expect TN_DIRTTICKS unset";
  core.dirtTransportTick();
  EXPECT_EQ(CoreOf(core).dirtTickCounter, 0) << "no dirt, the counter stands still";
  core.addDirtFromSource(5, 5, DirtMud, 0.5, DirtFromConsole);
  // Set by hand as a marker: it survives the first tick, which only counts, and is cleared by the
  // pass on the second, when the counter returns to 0.
  chunkOf(5, 5).flowSeen = 1;
  core.dirtTransportTick();
  EXPECT_EQ(CoreOf(core).dirtTickCounter, 1);
  EXPECT_EQ(chunkOf(5, 5).flowSeen, 1);
  core.dirtTransportTick();
  EXPECT_EQ(CoreOf(core).dirtTickCounter, 0);
  EXPECT_EQ(chunkOf(5, 5).flowSeen, 0);
  EXPECT_EQ(chunkOf(5, 5).inRunList, 0);
  EXPECT_TRUE(CoreOf(core).dirtTransport.runList().empty());
}

TEST_F(DirtTransport, WaterLeavingRightTakesAllDirtAlong) {
  core.addDirtFromSource(4, 3, DirtOrganic, 0.5, DirtFromConsole);
  // Entry x of a row is the left face of cell x, so the right face of cell 4 is entry 5. A flow of
  // 1.0 out of a mass of 1.0 takes the whole 0.5 along.
  chunkOf(4, 3).flowRight[3][5] = 1.0f;  // right edge of cell (4, 3): all its water
  world.pass();
  EXPECT_EQ(world.amount(4, 3, DirtOrganic), 0.0f);
  EXPECT_EQ(world.amount(5, 3, DirtOrganic), 0.5f);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, OutflowBeyondTheMassSplitsAllDirtByFlux) {
  core.addDirtFromSource(8, 8, DirtNutrient, 0.3, DirtFromConsole);
  DirtChunk& c = chunkOf(8, 8);
  // The outflows add up to 1.5, more than the mass of 1.0, so the dirt is split by their shares:
  // 0.9 / 1.5 = 0.6 to the right and 0.2 each to the left and up, with nothing left behind.
  c.flowRight[8][9] = 0.9f;  // right
  c.flowRight[8][8] = -0.3f;  // left
  c.flowUp[8][8] = 0.3f;
  world.pass();
  EXPECT_NEAR(world.amount(8, 8, DirtNutrient), 0.0f, 1e-7);
  EXPECT_NEAR(world.amount(9, 8, DirtNutrient), 0.3 * 0.6, 1e-7);
  EXPECT_NEAR(world.amount(7, 8, DirtNutrient), 0.3 * 0.2, 1e-7);
  EXPECT_NEAR(world.amount(8, 7, DirtNutrient), 0.3 * 0.2, 1e-7);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, StillWetCellKeepsItsDirt) {
  core.addDirtFromSource(3, 3, DirtOrganic, 0.25, DirtFromConsole);
  world.pass();
  EXPECT_EQ(world.amount(3, 3, DirtOrganic), 0.25f);
}

TEST_F(DirtTransport, DirtIntoAnUnmarkedChunkGoesStraightIntoItsAmounts) {
  CoreOf(core).chunkActivity.marks[1] = 0;  // the chunk right of chunk 0
  core.addDirtFromSource(15, 2, DirtMud, 0.1, DirtFromConsole);
  // Entry 16 is the chunk's right edge. Half the water crosses it, so 0.05 of the 0.1 arrives in
  // the neighbour, which is not drawn into the pass.
  chunkOf(15, 2).flowRight[2][16] = 0.5f;
  CoreOf(core).dirtTransport.runList() = {0};
  chunkOf(15, 2).inRunList = 1;
  CoreOf(core).dirtTransport.run(core, core.tickScheduler(), 2);
  EXPECT_NEAR(world.amount(16, 2, DirtMud), 0.05f, 1e-8);
  EXPECT_EQ(CoreOf(core).dirtStore.chunks[1]->inRunList, 0);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, DirtIntoAMarkedChunkMakesItJoinThePass) {
  core.addDirtFromSource(15, 2, DirtMud, 0.1, DirtFromConsole);
  chunkOf(15, 2).flowRight[2][16] = 1.0f;
  core.addDirtFromSource(16, 2, DirtMud, 0.2, DirtFromConsole);
  chunkOf(16, 2).flowRight[2][1] = 1.0f;  // cell (16, 2) sends everything on to (17, 2)
  CoreOf(core).dirtTransport.runList() = {0};  // only the first chunk starts the pass
  chunkOf(15, 2).inRunList = 1;
  CoreOf(core).dirtTransport.run(core, core.tickScheduler(), 2);
  // The 0.1 that arrives is not sent on in the same pass: the cell gives away only the 0.2 it held
  // at the start.
  EXPECT_NEAR(world.amount(16, 2, DirtMud), 0.1f, 1e-7) << "received while in the pass";
  EXPECT_NEAR(world.amount(17, 2, DirtMud), 0.2f, 1e-7) << "the joined chunk was processed";
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, CalmMudSettlesOntoGroundAndSinksIntoWaterBelow) {
  world.stone(1, 2);  // solid cells 8..15 x 16..23
  // Repeated after the stone is set, so that the snapshot shows the new ground.
  world.markAll();
  core.addDirtFromSource(9, 15, DirtMud, 1.0, DirtFromConsole);  // above the stone
  core.addDirtFromSource(3, 10, DirtMud, 1.0, DirtFromConsole);  // above water
  world.pass(2);
  // K = 1 with no flow: 0.002 x 2 of the mud per pass.
  EXPECT_FLOAT_EQ(world.deposit(9, 15), 0.004f);
  EXPECT_FLOAT_EQ(world.amount(9, 15, DirtMud), 0.996f);
  EXPECT_FLOAT_EQ(world.amount(3, 11, DirtMud), 0.004f);
  EXPECT_EQ(world.deposit(3, 10), 0.0f);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, SettlingAtTheLongestIntervalTakesAtMostAllMud) {
  world.stone(1, 2);
  world.markAll();
  core.addDirtFromSource(9, 15, DirtMud, 0.7, DirtFromConsole);
  // At 500 ticks, the largest interval the parser gives, the share 0.002 x 500 reaches exactly 1;
  // anything more would take out more mud than the cell has.
  world.pass(tn::kLongestDirtInterval);
  EXPECT_EQ(world.amount(9, 15, DirtMud), 0.0f);
  EXPECT_FLOAT_EQ(world.deposit(9, 15), 0.7f);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, DepositAboveAnOpenCellIsStirredUpWhole) {
  chunkOf(5, 5).deposit[cell(5, 5)] = 0.3f;
  // The deposit was written directly, so it is booked here as added mud to keep the balance
  // closed.
  CoreOf(core).dirtStore.accounts.added[DirtMud] = double(0.3f);
  world.pass();
  EXPECT_EQ(world.deposit(5, 5), 0.0f);
  // Mud that was just stirred up may sink into the cell below within the same pass, so the two
  // cells are checked together.
  EXPECT_NEAR(world.amount(5, 5, DirtMud) + world.amount(5, 6, DirtMud), 0.3f, 1e-7);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, FastWaterStirsDepositOnGround) {
  world.stone(1, 2);
  world.markAll();
  // Stirring starts above 0.005. A flux of 0.006 is a fifth more, which frees 0.02 x 0.2 in each
  // of the two ticks, 0.008 together; 0.2 frees the whole deposit, and no more than that.
  const struct {
    float flux;  // per tick on both faces of the cell
    float stirred;
  } cases[] = {{0.005f, 0.0f}, {0.006f, 2 * 0.02f * 0.2f}, {0.2f, 1.0f}};
  for (const auto& c : cases) {
    // Fetched again for each case, since a pass can free a record. Deposit and mud are then reset
    // past the books, which is why this test does not check the balance.
    DirtChunk& chunk = chunkOf(9, 15);
    chunk.deposit[cell(9, 15)] = 1.0f;
    chunk.amount[DirtMud][cell(9, 15)] = 0.0f;
    // Summed over the interval of 2 ticks; set on the faces of cell (9, 15) only.
    chunk.flowRight[15][9] = 2 * c.flux;
    chunk.flowRight[15][10] = 2 * c.flux;
    world.pass(2);
    EXPECT_NEAR(1.0f - world.deposit(9, 15), c.stirred, 1e-5) << c.flux;
  }
}

TEST_F(DirtTransport, DryCellDirtFallsOntoGroundAsDeposit) {
  world.stone(0, 3);  // rows 24..31 of columns 0..7 are solid
  world.markAll();
  // Dries the column from the top down to the stone, so the dirt falls 19 rows in a single pass.
  // On the ground mud turns into deposit, while organic matter stays an amount in the cell.
  for (int y = 0; y < 24; ++y) world.setMass(2, y, 0.0f);
  core.addDirtFromSource(2, 4, DirtMud, 0.2, DirtFromConsole);
  core.addDirtFromSource(2, 4, DirtOrganic, 0.1, DirtFromConsole);
  world.pass();
  EXPECT_EQ(world.amount(2, 4, DirtMud), 0.0f);
  EXPECT_EQ(world.amount(2, 4, DirtOrganic), 0.0f);
  EXPECT_FLOAT_EQ(world.deposit(2, 23), 0.2f);
  EXPECT_EQ(world.amount(2, 23, DirtMud), 0.0f);
  EXPECT_FLOAT_EQ(world.amount(2, 23, DirtOrganic), 0.1f);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}

TEST_F(DirtTransport, DampCellHandsDirtToItsFirstWetNeighbour) {
  world.setMass(6, 6, 5e-5f);
  world.setMass(6, 7, 0.0f);  // below: dry, so the left neighbour is next
  core.addDirtFromSource(6, 6, DirtAlgae, 0.01, DirtFromConsole);
  world.pass();
  EXPECT_EQ(world.amount(6, 6, DirtAlgae), 0.0f);
  EXPECT_FLOAT_EQ(world.amount(5, 6, DirtAlgae), 0.01f);
}

TEST_F(DirtTransport, EmptiedChunkIsFreedAndLeavesTheList) {
  CoreOf(core).chunkActivity.marks[1] = 0;
  core.addDirtFromSource(15, 2, DirtMud, 0.1, DirtFromConsole);
  chunkOf(15, 2).flowRight[2][16] = 1.0f;
  world.pass();
  // The record is gone after the pass, so a reference from chunkOf must not be used beyond it.
  EXPECT_EQ(CoreOf(core).dirtStore.chunks[0], nullptr);
  EXPECT_EQ(CoreOf(core).dirtStore.list, (std::vector<int32_t>{1}));
}

TEST(DirtTransportEdge, CellsAtTheGridEdgeFollowTheirWater) {
  DirtCoreWorld world(3, 3);  // 24 x 24 cells: only chunk 0 is interior
  WaterCore& core = world.core();
  world.markAll();
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) world.setMass(x, y, 1.0f);
  core.addDirtFromSource(20, 20, DirtOrganic, 0.4, DirtFromConsole);
  DirtChunk& c = CoreOf(core).dirtStore.chunkAt(20, 20);
  // The cell is number 4 in both directions within its chunk. Half its water goes right and a
  // quarter down, so the 0.4 splits into 0.2, 0.1 and 0.1 that stays.
  c.flowRight[4][5] = 0.5f;  // right face of (20, 20)
  c.flowDown[4][4] = 0.25f;
  // The grid ends at entry 8 of this chunk, so this flow lies outside it and must not change the
  // result.
  c.flowRight[4][16] = 1.0f;  // beside the grid's edge
  world.pass();
  EXPECT_FLOAT_EQ(world.amount(21, 20, DirtOrganic), 0.2f);
  EXPECT_FLOAT_EQ(world.amount(20, 21, DirtOrganic), 0.1f);
  EXPECT_FLOAT_EQ(world.amount(20, 20, DirtOrganic), 0.1f);
  core.addDirtFromSource(23, 5, DirtMud, 0.3, DirtFromConsole);
  CoreOf(core).dirtStore.chunkAt(23, 5).flowRight[5][8] = 1.0f;  // the grid's right edge: nothing leaves
  world.pass();
  EXPECT_FLOAT_EQ(world.amount(23, 5, DirtMud), 0.3f);
  EXPECT_LT(world.worstUnexplained(), 1e-12);
}
