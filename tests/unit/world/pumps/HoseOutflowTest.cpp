// Outflow cells of open hose ends and the three-step pour of an arriving parcel.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FakeCells.h"
#include "world/pumps/PumpOutflow.h"

namespace {

// Checks the two steps by which a parcel leaves a hose. HoseEndCells turns the side of an open end
// into an ordered pair of cells, and PourParcel empties a parcel into such a pair, returning the
// amount poured and lowering the parcel's own amount by it. The pour tests run on a FakeCells grid
// of 2 x 1 cells and afterwards compare masses, dirt and the recorded pours with what is left in
// the parcel.
struct EndCase {
  int side;
  HoseOutflowCell first;
  HoseOutflowCell second;
};

class EndCells : public ::testing::TestWithParam<EndCase> {};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase; without it a failing case prints as raw bytes.
void PrintTo(const EndCase& c, std::ostream* out) { *out << "side " << c.side; }

TEST_P(EndCells, MiddleOfTheFaceLookingAtTheHose) {
  const EndCase c = GetParam();
  // A tile is 8 cells wide, so the right face is column 40 + 7 = 47 and the middle rows are 16 + 3
  // and 16 + 4. The distance 3 has no influence on the cells.
  const HoseOpenEnd end{5, 2, c.side, 3};
  const HoseOutflowCells cells = HoseEndCells(end);
  EXPECT_EQ(cells.first, c.first);
  EXPECT_EQ(cells.second, c.second);
}

// Tile (5, 2): X = 40, Y = 16.
INSTANTIATE_TEST_SUITE_P(Sides, EndCells,
                         ::testing::Values(EndCase{2, {47, 19}, {47, 20}},   // right
                                           EndCase{8, {40, 19}, {40, 20}},   // left
                                           EndCase{1, {43, 16}, {44, 16}},   // up
                                           EndCase{4, {43, 23}, {44, 23}},   // down
                                           EndCase{0, {43, 23}, {44, 23}}));  // any other: down

// The order counts: the first cell is offered half of the parcel, the second the rest, and then
// the first is tried again.
const HoseOutflowCells kOutflow{{0, 0}, {1, 0}};
using Cells = std::vector<std::pair<int, int>>;

TEST(HosePour, HalfIntoEachCellOfAnEmptyFace) {
  tn::test::FakeCells world(2, 1);
  HoseParcel parcel{.amount = 1.0, .dirt = {0.4, 0, 0, 0}, .temperature = 12.0f};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, world), 1.0);
  EXPECT_EQ(world.masses, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(parcel.amount, 0.0);
  // All dirt leaves with the last of the water.
  EXPECT_EQ(world.dirt[0][0] + world.dirt[1][0], 0.4);
  EXPECT_EQ(parcel.dirt[0], 0.0);
  EXPECT_EQ(world.temperatures, (std::vector<float>{12.0f, 12.0f}));
}

TEST(HosePour, FirstCellSecondCellThenFirstAgain) {
  tn::test::FakeCells world(2, 1);
  // Masses in this test are multiples of 1/8, which float and double hold exactly, so the sums can
  // be compared with EXPECT_EQ.
  world.masses = {0.875f, 0.75f};
  HoseParcel parcel{.amount = 1.0};
  // Half wanted, 0.125 fits; the rest (0.875) wanted next, 0.25 fits; the first cell is then full.
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, world), 0.375);
  // The third step finds the first cell full, and a step that moves nothing is not recorded as a
  // pour.
  EXPECT_EQ(world.pours, (Cells{{0, 0}, {1, 0}}));
  EXPECT_EQ(parcel.amount, 0.625);

  tn::test::FakeCells second(2, 1);
  second.masses = {0.5f, 0.875f};
  HoseParcel small{.amount = 0.5};
  // 0.25 into the first, 0.125 fills the second, the last 0.125 back into the first.
  EXPECT_EQ(tn::PourParcel(small, kOutflow, second), 0.5);
  EXPECT_EQ(second.pours, (Cells{{0, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(second.masses, (std::vector<float>{0.875f, 1.0f}));
}

TEST(HosePour, RefusedSecondCellLeavesAllToTheFirst) {
  tn::test::FakeCells world(2, 1);
  world.closed = {{1, 0}};
  HoseParcel parcel{.amount = 0.75, .dirt = {0, 0.3, 0, 0}};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, world), 0.75);
  // The first cell takes 0.375, the closed one nothing, and the third step brings the other 0.375
  // to the first cell.
  EXPECT_EQ(world.pours, (Cells{{0, 0}, {0, 0}}));
  EXPECT_EQ(world.masses[0], 0.75f);
  EXPECT_DOUBLE_EQ(world.dirt[0][1], 0.3);
}

TEST(HosePour, FullOrRefusedCellsTakeNothingAndTheParcelWaits) {
  tn::test::FakeCells world(2, 1);
  world.masses[0] = 1.0f;
  world.closed = {{1, 0}};
  HoseParcel parcel{.amount = 0.5, .dirt = {0.1, 0, 0, 0}};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, world), 0.0);
  EXPECT_EQ(parcel.amount, 0.5);
  // Dirt moves only with water, so a parcel that could not pour must keep its load unchanged for
  // the next try.
  EXPECT_EQ(parcel.dirt[0], 0.1);
  EXPECT_TRUE(world.pours.empty());
}

TEST(HosePour, OutsideTheGridTakesNothing) {
  tn::test::FakeCells world(2, 1);
  HoseParcel parcel{.amount = 0.5};
  // Columns -1 and 2 lie just beyond the two edges of the grid.
  EXPECT_EQ(tn::PourParcel(parcel, HoseOutflowCells{{-1, 0}, {2, 0}}, world), 0.0);
  EXPECT_EQ(parcel.amount, 0.5);
}

TEST(HosePour, PartialPourKeepsDirtInProportion) {
  tn::test::FakeCells world(2, 1);
  world.masses = {0.875f, 0.875f};
  HoseParcel parcel{.amount = 1.0, .dirt = {0.8, 0, 0, 0}};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, world), 0.25);
  EXPECT_EQ(parcel.amount, 0.75);
  EXPECT_DOUBLE_EQ(world.dirt[0][0] + world.dirt[1][0] + parcel.dirt[0], 0.8);
  // Each cell has room for 0.125, so a quarter of the water leaves and takes a quarter of the
  // dirt: 0.8 - 0.2 = 0.6.
  EXPECT_DOUBLE_EQ(parcel.dirt[0], 0.6);
}

}  // namespace
