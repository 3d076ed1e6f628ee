// Outflow cells of open hose ends and the three-step pour of an arriving parcel.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "world/PumpOutflow.h"

namespace {

// Checks which two cells an open hose end pours into and how PourParcel shares a parcel between
// such a pair. HoseEndCells runs over a table of sides; PourParcel works on a FakeCells grid,
// which answers for mass and refusal and records what is stored. The parcel is changed in place,
// so the tests compare the returned amount with what is left in it. Water amounts are binary
// fractions, which lets EXPECT_EQ compare them exactly.
struct EndCase {
  int side;
  HoseOutflowCell first;
  HoseOutflowCell second;
};

class EndCells : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndCells, MiddleOfTheFaceLookingAtTheHose) {
  const EndCase c = GetParam();
  // A local struct with these four members is accepted, so HoseEndCells has to stay generic over
  // the type of the end. x and y count tiles, not cells.
  struct {
    int32_t x = 5, y = 2, side = 0, distance = 3;
  } end;
  end.side = c.side;
  const HoseOutflowCells cells = HoseEndCells(end);
  // A tile is 8 cells wide, so the middle pair of a face has the offsets 3 and 4: side 2 gives
  // column 40 + 7 = 47 and rows 16 + 3 = 19 and 16 + 4 = 20.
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

// A few cells with masses, some refusing water, recording every store in order.
struct FakeCells {
  std::map<std::pair<int, int>, float> masses;
  std::vector<std::pair<int, int>> refused;
  std::vector<std::pair<int, int>> stores;
  std::array<double, 4> dirtIn{};
  std::vector<float> temperatures;

  bool canReceive(int x, int y) const {
    for (const auto& cell : refused) {
      if (cell == std::pair{x, y}) return false;
    }
    return true;
  }
  // operator[] creates an unknown cell with mass 0, so it counts as empty; this is also why the
  // method can't be const.
  float mass(int x, int y) { return masses[{x, y}]; }
  void storeMass(int x, int y, float m) {
    masses[{x, y}] = m;
    stores.emplace_back(x, y);
  }
  void mixTemperature(int, int, float, double, float t) { temperatures.push_back(t); }
  void addDirt(int, int, double fraction, std::array<double, 4>& store) {
    for (size_t k = 0; k < 4; ++k) {
      // From a fraction of 1 on, the store is taken whole and ends at exactly 0, without a
      // rounding remnant. Below that, the share refers to what is still in the store, not to the
      // first load.
      const double moved = fraction >= 1.0 ? store[k] : store[k] * fraction;
      dirtIn[k] += moved;
      store[k] -= moved;
    }
  }
};

const HoseOutflowCells kOutflow{{0, 0}, {1, 0}};

TEST(HosePour, HalfIntoEachCellOfAnEmptyFace) {
  FakeCells cells;
  HoseParcel parcel{.amount = 1.0, .dirt = {0.4, 0, 0, 0}, .temperature = 12.0f};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, cells), 1.0);
  EXPECT_EQ(cells.masses[{0, 0}], 0.5f);
  EXPECT_EQ(cells.masses[{1, 0}], 0.5f);
  EXPECT_EQ(parcel.amount, 0.0);
  // All dirt leaves with the last drop of water.
  EXPECT_EQ(cells.dirtIn[0], 0.4);
  EXPECT_EQ(parcel.dirt[0], 0.0);
  EXPECT_EQ(cells.temperatures, (std::vector<float>{12.0f, 12.0f}));
}

TEST(HosePour, FirstCellSecondCellThenFirstAgain) {
  FakeCells cells;
  cells.masses[{0, 0}] = 0.75f;
  cells.masses[{1, 0}] = 0.5f;
  HoseParcel parcel{.amount = 1.0};
  // 0.25 fills the first cell, 0.5 the second, then nothing is left for the first.
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, cells), 0.75);
  // Two entries also prove that the third step, which has nothing to move into the full first
  // cell, makes no store.
  EXPECT_EQ(cells.stores, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  EXPECT_EQ(parcel.amount, 0.25);
}

TEST(HosePour, RefusedSecondCellLeavesAllToTheFirst) {
  FakeCells cells;
  cells.refused = {{1, 0}};
  HoseParcel parcel{.amount = 0.75, .dirt = {0, 0.3, 0, 0}};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, cells), 0.75);
  // The first cell is stored to twice: its own share first, then in the third step what the
  // refused second cell left over.
  EXPECT_EQ(cells.stores, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
  EXPECT_EQ(cells.masses[{0, 0}], 0.75f);
  EXPECT_DOUBLE_EQ(cells.dirtIn[1], 0.3);
}

TEST(HosePour, FullOrRefusedCellsTakeNothingAndTheParcelWaits) {
  FakeCells cells;
  cells.masses[{0, 0}] = 1.0f;
  cells.refused = {{1, 0}};
  HoseParcel parcel{.amount = 0.5, .dirt = {0.1, 0, 0, 0}};
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, cells), 0.0);
  EXPECT_EQ(parcel.amount, 0.5);
  EXPECT_EQ(parcel.dirt[0], 0.1);
  EXPECT_TRUE(cells.stores.empty());
}

TEST(HosePour, PartialPourKeepsDirtInProportion) {
  FakeCells cells;
  cells.masses[{0, 0}] = 0.875f;
  cells.masses[{1, 0}] = 0.875f;
  HoseParcel parcel{.amount = 1.0, .dirt = {0.8, 0, 0, 0}};
  // Each cell has room for 1 - 0.875 = 0.125, so 0.25 leaves the parcel and 0.75 stays.
  EXPECT_EQ(tn::PourParcel(parcel, kOutflow, cells), 0.25);
  EXPECT_EQ(parcel.amount, 0.75);
  EXPECT_DOUBLE_EQ(cells.dirtIn[0] + parcel.dirt[0], 0.8);
  EXPECT_GT(parcel.dirt[0], 0.0);
}

}  // namespace
