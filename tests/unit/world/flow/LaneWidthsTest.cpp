// The flow's AVX2 forms against the four-lane ones, on random rows. The cells phase: where only one
// half of eight cells moves water, the other half must stay as the four-lane form leaves it (signed
// zeros of the receiving cells and of the dirt's upward flow included), and the rounding and the
// largest moves are booked in the same order. The faces' water added to the cells: the same sums,
// flags and rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "WaterCoreWorld.h"
#include "world/dirt/DirtRecords.h"
#include "world/flow/FlowLanes.h"
#include "world/flow/horizontal/HorizontalFlowPass.h"
#include "StateAccess.h"

using tn::test::CoreOf;

namespace {

using tn::test::WaterCoreWorld;

constexpr int kTilesWide = 8;  // 64 x 32 cells, 4 x 2 chunks
constexpr int kTilesHigh = 4;

float Pick(std::mt19937& rng, std::initializer_list<float> values) {
  std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
  return values.begin()[pick(rng)];
}

// Every chunk simulated; cells solid, dry (+0 or -0), partly filled, full or compressed, a rare
// remnant (its block goes cell by cell in both forms), with random fluxes, flags and what earlier
// phases left in the next masses; dirt records in two chunks.
void FillRandomRows(WaterCoreWorld& w, unsigned seed) {
  WaterCore& core = w.core();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::fill(CoreOf(core).chunkActivity.marks.begin(), CoreOf(core).chunkActivity.marks.end(), uint8_t(1));
  for (int y = 0; y < core.gridHeight(); ++y) {
    for (int x = 0; x < core.gridWidth(); ++x) {
      const uint8_t kind = u(rng) < 0.12f ? 1 : 0;
      CoreOf(core).cellKind[y][x] = CoreOf(core).cellKindSnapshot[y][x] = kind;
      float mass = Pick(rng, {0.0f, -0.0f, 1.0f, 0.2f + 0.8f * u(rng), 1.0f + 1.5f * u(rng), 0.6f});
      if (u(rng) < 0.003f) mass = 0.5e-4f;
      if (kind) mass = 0.0f;
      CoreOf(core).cellMass[y][x] = mass;
      CoreOf(core).cellMassNext[y][x] =
          mass > 0.0f ? mass + 0.1f * (u(rng) - 0.5f) : Pick(rng, {0.0f, -0.0f, 0.3f * u(rng)});
      // No downward flux out of the grid's last row (the flux phases give none there).
      CoreOf(core).verticalFlux[y][x] =
          y + 1 < core.gridHeight() ? Pick(rng, {0.0f, -0.0f, 0.3f * u(rng), 0.05f * u(rng), -0.01f * u(rng)})
                                       : 0.0f;
      CoreOf(core).horizontalFlux[y][x] =
          x + 1 < core.gridWidth() ? Pick(rng, {0.0f, 0.05f * (u(rng) - 0.5f)}) : 0.0f;
      CoreOf(core).wetFlagsNext[y][x] = u(rng) < 0.5f ? 1 : 0;
      CoreOf(core).confinedFlags[y][x] = u(rng) < 0.2f ? 1 : 0;
    }
  }
  for (const auto& [column, row] : {std::pair{20, 5}, std::pair{40, 20}}) {
    DirtChunk& dirt = CoreOf(core).dirtStore.chunkAt(column, row);
    for (auto& line : dirt.flowUp)
      for (float& up : line) up = Pick(rng, {0.0f, -0.0f, u(rng)});
  }
}

std::vector<uint32_t> Bits(const float* values, size_t n) {
  std::vector<uint32_t> bits(n);
  std::memcpy(bits.data(), values, n * sizeof(float));
  return bits;
}

// What the cells phase writes: the next masses and wet flags, the chunks' books, the rounding, the
// dirt's upward flow.
struct CellsOutcome {
  std::vector<uint32_t> next, maxFlux, edgeFlux, flowUp;
  std::vector<uint8_t> wet;
  uint64_t rounding = 0;
  bool operator==(const CellsOutcome&) const = default;
};

CellsOutcome CellsPhaseOn(unsigned seed, bool wideLanes) {
  WaterCoreWorld w(kTilesWide, kTilesHigh);
  FillRandomRows(w, seed);
  WaterCore& core = w.core();
  tn::SetWideLanes(wideLanes);
  core.cellsPhase();
  CellsOutcome out;
  for (int y = 0; y < core.gridHeight(); ++y) {
    const std::vector<uint32_t> row = Bits(CoreOf(core).cellMassNext[y], size_t(core.gridWidth()));
    out.next.insert(out.next.end(), row.begin(), row.end());
    out.wet.insert(out.wet.end(), CoreOf(core).wetFlagsNext[y],
                   CoreOf(core).wetFlagsNext[y] + core.gridWidth());
  }
  out.maxFlux = Bits(CoreOf(core).chunkActivity.maxFlux.data(), CoreOf(core).chunkActivity.maxFlux.size());
  out.edgeFlux = Bits(CoreOf(core).chunkActivity.edgeFlux.data(), CoreOf(core).chunkActivity.edgeFlux.size());
  for (const DirtChunk* dirt : CoreOf(core).dirtStore.chunks) {
    if (dirt == nullptr) continue;
    const std::vector<uint32_t> up = Bits(&dirt->flowUp[0][0], 256);
    out.flowUp.insert(out.flowUp.end(), up.begin(), up.end());
  }
  out.rounding = std::bit_cast<uint64_t>(CoreOf(core).waterBooks.pendingRounding);
  return out;
}

TEST(LaneWidths, CellsPhaseInEightLanesGivesWhatFourLanesGive) {
  const bool wide = tn::WideLanes();
  if (!tn::SetWideLanes(true)) GTEST_SKIP() << "no AVX2 on this machine";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const CellsOutcome four = CellsPhaseOn(seed, false);
    const CellsOutcome eight = CellsPhaseOn(seed, true);
    EXPECT_EQ(eight.next, four.next) << "seed " << seed;
    EXPECT_EQ(eight.wet, four.wet) << "seed " << seed;
    EXPECT_EQ(eight.maxFlux, four.maxFlux) << "seed " << seed;
    EXPECT_EQ(eight.edgeFlux, four.edgeFlux) << "seed " << seed;
    EXPECT_EQ(eight.flowUp, four.flowUp) << "seed " << seed;
    EXPECT_EQ(eight.rounding, four.rounding) << "seed " << seed;
    // The rows move water at all (the comparison is not between two untouched worlds).
    WaterCoreWorld untouched(kTilesWide, kTilesHigh);
    FillRandomRows(untouched, seed);
    EXPECT_NE(Bits(CoreOf(untouched.core()).cellMassNext[10], 64),
              std::vector<uint32_t>(four.next.begin() + 640, four.next.begin() + 704));
  }
  tn::SetWideLanes(wide);
}

TEST(LaneWidths, FacesAddedWithAvxGiveWhatFourLanesGive) {
  const bool wide = tn::WideLanes();
  if (!tn::SetWideLanes(true)) GTEST_SKIP() << "no AVX2 on this machine";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    WaterCoreWorld worlds[2] = {WaterCoreWorld(kTilesWide, kTilesHigh), WaterCoreWorld(kTilesWide, kTilesHigh)};
    for (int y = 0; y < worlds[0].core().gridHeight(); ++y) {
      for (int x = 0; x < worlds[0].core().gridWidth(); ++x) {
        // Faces that carry nothing (either zero) in long stretches, so that whole fours are left out.
        // Masses of very different sizes, whose float roundings differ as much (their sum shows the
        // order they are added in).
        const float flux =
            x + 1 < worlds[0].core().gridWidth() && u(rng) < 0.5f ? 0.2f * (u(rng) - 0.5f) : Pick(rng, {0.0f, -0.0f});
        const float next = Pick(rng, {0.0f, -0.0f, 1e-6f * u(rng), u(rng), 1.0f + u(rng), 1000.0f * u(rng)});
        const uint8_t wet = u(rng) < 0.3f ? 1 : 0;
        for (WaterCoreWorld& w : worlds) {
          CoreOf(w.core()).horizontalFlux[y][x] = flux;
          CoreOf(w.core()).cellMassNext[y][x] = next;
          CoreOf(w.core()).wetFlagsNext[y][x] = wet;
        }
      }
    }
    double rounding[2][32];
    for (int width = 0; width < 2; ++width) {
      tn::SetWideLanes(width == 1);
      WaterCore& core = worlds[width].core();
      for (int y = 0; y < core.gridHeight(); ++y) {
        const int x0 = 16 * (y % 3);  // runs from the grid's first cell and from a chunk's
        tn::HorizontalFlowPass::applyFluxes(core, y, x0, core.gridWidth() - y % 5, rounding[width][y]);
      }
    }
    for (int y = 0; y < worlds[0].core().gridHeight(); ++y) {
      const size_t n = size_t(worlds[0].core().gridWidth());
      ASSERT_EQ(Bits(CoreOf(worlds[1].core()).cellMassNext[y], n),
                Bits(CoreOf(worlds[0].core()).cellMassNext[y], n))
          << seed << " row " << y;
      ASSERT_TRUE(std::equal(CoreOf(worlds[0].core()).wetFlagsNext[y], CoreOf(worlds[0].core()).wetFlagsNext[y] + n,
                             CoreOf(worlds[1].core()).wetFlagsNext[y]))
          << seed << " row " << y;
      ASSERT_EQ(std::bit_cast<uint64_t>(rounding[1][y]), std::bit_cast<uint64_t>(rounding[0][y])) << seed << " row " << y;
    }
    EXPECT_NE(rounding[0][7], 0.0) << seed;  // the rows lose some water to the float
  }
  tn::SetWideLanes(wide);
}

}  // namespace
