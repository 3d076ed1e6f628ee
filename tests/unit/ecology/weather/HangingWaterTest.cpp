// Water over a void: forming droplets that gather and let go, drips that keep their flow's speed, and
// water that stays where it rests.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "FakeCells.h"
#include "ecology/weather/HangingWaterPass.h"

namespace tn::test {
namespace {

static_assert(HangingWaterAccess<FakeCells>);

struct HangWorld {
  FakeCells cells{16, 12};
  std::vector<FallingDrop> drops;
  FormingDropletIndex index;
  XorShift32 random{12345};
  HangingDrops hang{drops, index, random};

  std::vector<FoundCell> found;

  // The tick's way: find every hanging cell of the row, then detach them from the left.
  void scan(int row) {
    found.clear();
    FindHangingWater(cells, row, 0, cells.width, found);
    for (const FoundCell cell : found) DetachHangingCell(cells, hang, cell.column, cell.row);
  }
};

// A stone ceiling over column 5 of row 3, water hanging under it.
constexpr int kColumn = 5, kRow = 4;

TEST(HangingWater, SmallWaterGathersInAFormingDropletUntilItLetsGo) {
  HangWorld w;
  w.cells.closed.insert({kColumn, kRow - 1});
  w.cells.temperatures[w.cells.at(kColumn, kRow)] = 12.0f;
  w.cells.dirt[w.cells.at(kColumn, kRow)] = {0.001, 0.0, 0.0, 0.0};
  XorShift32 expected{12345};
  const double vy = (0.85 + 0.3 * expected.uniform()) * 3.5;

  for (int tick = 1; tick <= 3; ++tick) {
    w.cells.masses[w.cells.at(kColumn, kRow)] = 0.02f;
    w.scan(kRow);
    ASSERT_EQ(w.drops.size(), 1u) << tick;
    EXPECT_EQ(w.cells.mass(kColumn, kRow), 0.0f);
  }
  const FallingDrop& drop = w.drops[0];
  EXPECT_DOUBLE_EQ(drop.water, 3.0 * double(0.02f));
  EXPECT_EQ(drop.forming, 0);  // released at 0.06
  EXPECT_EQ(drop.life, 0);
  EXPECT_DOUBLE_EQ(drop.x, kColumn + 0.2 + 0.6 * expected.uniform());
  EXPECT_DOUBLE_EQ(drop.y, kRow + 0.5);
  EXPECT_DOUBLE_EQ(drop.vy, vy);
  EXPECT_EQ(drop.temperature, 12.0f);
  EXPECT_DOUBLE_EQ(drop.dirt[0], 0.001);  // the first scan took the cell's dirt
  EXPECT_EQ(w.index.size(), 0u);
  EXPECT_EQ(w.random.state, expected.state);  // one draw to make, one to release
}

TEST(HangingWater, AFullerCellLeavesAtOnceAsADripWithItsFlowsSpeed) {
  struct Case {
    float mass, fluxLeft, fluxHere;
    double vx;
  };
  for (const Case& c : {Case{0.3f, 0.0f, 0.0f, 0.0}, Case{0.5f, 0.8f, 0.8f, 0.4}, Case{0.5f, -0.8f, -0.8f, -0.4},
                        Case{0.5f, 0.1f, 0.2f, (double(0.1f) + double(0.2f)) * 0.25 / 0.5},
                        Case{0.2f, 0.1f, 0.0f, double(0.1f) * 0.25 / 0.5}}) {
    HangWorld w;
    const size_t cell = w.cells.at(kColumn, kRow);
    w.cells.masses[cell] = c.mass;
    w.cells.horizontalFluxes[{kColumn - 1, kRow}] = c.fluxLeft;
    w.cells.horizontalFluxes[{kColumn, kRow}] = c.fluxHere;
    w.cells.horizontalFluxes[{kColumn + 1, kRow}] = 0.7f;
    w.scan(kRow);
    ASSERT_EQ(w.drops.size(), 1u) << c.mass;
    const FallingDrop& drip = w.drops[0];
    EXPECT_EQ(drip.drip, 1);
    EXPECT_EQ(drip.forming, 0);
    EXPECT_EQ(drip.water, double(c.mass));
    EXPECT_DOUBLE_EQ(drip.vx, c.vx) << c.mass << " " << c.fluxLeft;
    EXPECT_EQ(drip.vy, 1.0);
    EXPECT_EQ(drip.x, kColumn + 0.5);
    EXPECT_EQ(drip.originRow, double(kRow));
    EXPECT_EQ(w.cells.mass(kColumn, kRow), 0.0f);
    EXPECT_EQ(w.cells.horizontalFlux(kColumn - 1, kRow), 0.0f);
    EXPECT_EQ(w.cells.horizontalFlux(kColumn, kRow), 0.0f);
    EXPECT_EQ(w.cells.horizontalFlux(kColumn + 1, kRow), 0.7f);  // the right face is left alone
    EXPECT_EQ((w.cells.chunkMaxFlux[{0, 0}]), c.mass);
    EXPECT_EQ(w.random.state, 12345u);  // a drip draws nothing
  }
}

TEST(HangingWater, WaterThatRestsOrSitsInTheLastRowsStays) {
  struct Case {
    const char* what;
    int row;
    float below, twoBelow;
    bool solidBelow, solidTwoBelow;
  };
  for (const Case& c : {Case{"on water", kRow, 1e-4f, 0.0f, false, false},
                        Case{"over water one cell down", kRow, 0.0f, 0.5f, false, false},
                        Case{"on stone", kRow, 0.0f, 0.0f, true, false},
                        Case{"over stone one cell down", kRow, 0.0f, 0.0f, false, true},
                        Case{"in the row above the last two", 9, 0.0f, 0.0f, false, false},
                        Case{"in the second last row", 10, 0.0f, 0.0f, false, false},
                        Case{"in the last row", 11, 0.0f, 0.0f, false, false}}) {
    HangWorld w;
    w.cells.masses[w.cells.at(kColumn, c.row)] = 0.3f;
    if (c.row + 2 < w.cells.height) {
      w.cells.masses[w.cells.at(kColumn, c.row + 1)] = c.below;
      w.cells.masses[w.cells.at(kColumn, c.row + 2)] = c.twoBelow;
      if (c.solidBelow) w.cells.closed.insert({kColumn, c.row + 1});
      if (c.solidTwoBelow) w.cells.closed.insert({kColumn, c.row + 2});
    }
    w.scan(c.row);
    const bool detaches = c.row == 9;
    EXPECT_EQ(w.drops.size(), detaches ? 1u : 0u) << c.what;
    EXPECT_EQ(w.cells.mass(kColumn, c.row), detaches ? 0.0f : 0.3f) << c.what;
  }
}

TEST(HangingWater, ANewDropletLeansAwayFromTheSolidCellBelowItsSide) {
  struct Case {
    bool solidLeft, solidRight;
    double offset;
  };
  for (const Case& c : {Case{false, false, 0.5}, Case{false, true, 0.75}, Case{true, false, 0.25},
                        Case{true, true, 0.5}}) {
    HangWorld w;
    w.cells.masses[w.cells.at(kColumn, kRow)] = 0.01f;
    if (c.solidLeft) w.cells.closed.insert({kColumn - 1, kRow + 1});
    if (c.solidRight) w.cells.closed.insert({kColumn + 1, kRow + 1});
    w.scan(kRow);
    ASSERT_EQ(w.drops.size(), 1u);
    EXPECT_EQ(w.drops[0].forming, 1);
    EXPECT_EQ(w.drops[0].x, kColumn + c.offset) << c.solidLeft << c.solidRight;
    ASSERT_NE(w.index.find(kRow * w.cells.width + kColumn), nullptr);
    EXPECT_EQ(*w.index.find(kRow * w.cells.width + kColumn), 0);
  }
  HangWorld edge;  // beside the grid's edge nothing counts as solid
  edge.cells.masses[edge.cells.at(0, kRow)] = 0.01f;
  edge.cells.closed.insert({1, kRow + 1});
  edge.scan(kRow);
  ASSERT_EQ(edge.drops.size(), 1u);
  EXPECT_EQ(edge.drops[0].x, 0.75);
}

TEST(HangingWater, ADropletMixesTemperatureByAmountAndAStaleIndexEntryIsDropped) {
  HangWorld w;
  const int32_t key = kRow * w.cells.width + kColumn;
  FallingDrop forming;
  forming.forming = 1;
  forming.water = 0.01;
  forming.temperature = 4.0f;
  FallingDrop fallen;  // no longer forming
  w.drops = {forming, fallen};
  w.index.set(key, 0);
  w.cells.masses[w.cells.at(kColumn, kRow)] = 0.02f;
  w.cells.temperatures[w.cells.at(kColumn, kRow)] = 10.0f;
  w.scan(kRow);
  ASSERT_EQ(w.drops.size(), 2u);
  EXPECT_EQ(w.drops[0].temperature, float((4.0 * 0.01 + 10.0 * double(0.02f)) / (double(0.02f) + 0.01)));
  EXPECT_EQ(w.drops[0].water, double(0.02f) + 0.01);

  w.index.set(key, 1);  // names a drop that is not forming: removed, and the cell makes a droplet of its own
  w.cells.masses[w.cells.at(kColumn, kRow)] = 0.02f;
  w.scan(kRow);
  ASSERT_EQ(w.drops.size(), 3u);
  EXPECT_EQ(w.drops[2].forming, 1);
  EXPECT_EQ(w.drops[2].water, double(0.02f));
  ASSERT_NE(w.index.find(key), nullptr);
  EXPECT_EQ(*w.index.find(key), 2);
}

// The four-cell search stops exactly where the one-cell test would, also on the boundary values, on
// NaN and in the cells left over after the last full four.
TEST(HangingWater, TheCandidateSearchStopsWhereTheCellTestDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> values = {0.0f, -0.0f, 1e-5f, kDryBelowMass, 0.5f, -0.1f, nan};
  std::vector<float> here(43), below(43);
  uint32_t state = 7;
  auto draw = [&] {
    state = state * 1664525u + 1013904223u;
    return values[(state >> 16) % values.size()];
  };
  for (int trial = 0; trial < 200; ++trial) {
    // Every other trial holds one candidate at most, so that long stretches are passed over.
    for (size_t i = 0; i < here.size(); ++i) here[i] = draw(), below[i] = trial % 2 ? 0.5f : draw();
    if (trial % 2) below[size_t(trial) % here.size()] = 0.0f;
    for (int end = 0; end <= int(here.size()); ++end) {
      for (int k = 0; k <= end; ++k) {
        int expected = k;
        while (expected < end && !(below[size_t(expected)] < kDryBelowMass && here[size_t(expected)] > 0.0f))
          ++expected;
        ASSERT_EQ(NextHangingCandidate(here.data(), below.data(), k, end), expected)
            << "trial " << trial << ", from " << k << " to " << end;
      }
    }
  }
}

}  // namespace
}  // namespace tn::test
