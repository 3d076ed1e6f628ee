// The flow kernels: values of single faces and cells, and block forms equal to the one-cell forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "world/flow/HeadKernels.h"
#include "world/flow/HorizontalFlowKernels.h"

namespace {

using namespace tn;

// Pins the arithmetic of settling and sideways flow with hand-worked numbers, then uses the
// one-cell functions as the reference for the versions that handle sixteen cells per call.
// Sideways flow takes two steps: FluxCandidateFace proposes a signed flux, positive to the right,
// and LimitFluxFace cuts it to what the giving cell can spare. The block tests draw their input
// from RandomRow and compare through SameBits, so a block form may not differ even in the last bit
// or in the sign of a zero. The eight-lane calls depend on the process-wide switch SetWideLanes,
// which has to be on before they run.
const FlowTuning kDefaults;

// The share is (1 + 0.02 x total) / 1.02 once the total passes 1, and 1 up to there. Both rules
// give 1 at a total of 1, so the curve has no jump.
TEST(StableLowerShare, OneThenOnePlusTwoHundredthsOfTheUpperCell) {
  EXPECT_EQ(StableLowerShare(0.5f), 1.0f);
  EXPECT_EQ(StableLowerShare(1.0f), 1.0f);
  EXPECT_NEAR(StableLowerShare(1.5f), 1.03 / 1.02, 1e-6);
  // Upper u and lower 1 + 0.02 u are a pair at rest, deep water included.
  for (float upper : {1.0f, 1.02f, 1.0204f}) EXPECT_NEAR(StableLowerShare(upper + 1.0f + 0.02f * upper), 1.0f + 0.02f * upper, 1e-6);
  // Half of the total plus 0.01: a total of 2.0 splits into 1.01 and 0.99.
  EXPECT_EQ(EvenShare(2.0f), 1.01f);
}

// The total of 1.5 wants 1.0098 in the lower cell, which leaves room for 0.5098; three quarters of
// that, about 0.382, moves in one step. It is below both the upper mass and the cap, so the damped
// room decides.
TEST(SettleCell, FullCellOverHalfCell) {
  // 1.0 above 0.5: min(1.0, cap, 0.75 x (1.03 / 1.02 - 0.5)).
  float move = SettleCell(1.0f, 0.5f, false, false, 1.0f);
  EXPECT_NEAR(move, 0.75 * (1.03 / 1.02 - 0.5), 1e-6);
}

TEST(SettleCell, CapAndBlockers) {
  EXPECT_EQ(SettleCell(200.0f, 0.0f, false, false, 1.0f), 1.0f);  // speed level 0
  EXPECT_EQ(SettleCell(200.0f, 0.0f, false, false, 2.0f), 2.0f);
  // Here the cap of 4 no longer binds: the share of 200 is (1 + 4) / 1.02 = 4.902, and three
  // quarters of it is 3.676. With the caps 1 and 2 above, the same water is cut to the cap.
  EXPECT_NEAR(SettleCell(200.0f, 0.0f, false, false, 4.0f), 0.75 * 5.0 / 1.02, 1e-5);
  EXPECT_NEAR(SettleCell(5.0f, 0.0f, false, false, 4.0f), 0.75 * 1.1 / 1.02, 1e-6);
  EXPECT_EQ(SettleCell(0.00009f, 0.0f, false, false, 1.0f), 0.0f);      // a droplet does not fall here
  EXPECT_EQ(SettleCell(1.0f, 0.0f, true, false, 1.0f), 0.0f);
  EXPECT_EQ(SettleCell(1.0f, 0.0f, false, true, 1.0f), 0.0f);
  // The total of 2.2 wants only 1.0235 below, less than the 1.2 already there. The negative room
  // must end as exactly 0, never as an upward move.
  EXPECT_EQ(SettleCell(1.0f, 1.2f, false, false, 1.0f), 0.0f);  // no room below
  // The total of 0.999 gives a share of 1 and so room for 0.005, and the whole 0.004 moves. With
  // the damping it would be 0.75 x 0.005 = 0.00375, which would leave a remnant above.
  EXPECT_EQ(SettleCell(0.004f, 0.995f, false, false, 1.0f), 0.004f);  // small room is not damped
}

// The heads are equal, so the flow comes from the masses alone. Mirrored input must give the
// mirrored sign, and the limiter lets 0.2 through because half of the full cell is 0.5.
TEST(FluxCandidate, FullCellBetweenDryCellsGivesAFifthEachWay) {
  float right = FluxCandidateFace(1.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, kDefaults);
  float left = FluxCandidateFace(0.0f, 1.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, kDefaults);
  EXPECT_EQ(right, 0.2f);
  EXPECT_EQ(left, -0.2f);
  EXPECT_EQ(LimitFluxFace(1.0f, 0.0f, 0.0f, 0.0f, false, false, right), 0.2f);
  EXPECT_EQ(LimitFluxFace(0.0f, 1.0f, 0.0f, 0.0f, false, false, left), -0.2f);
}

// Equal masses and heads give no drive, and the three neighbouring fluxes are equal, so the factor
// 0.99 is the only thing that can change the result.
TEST(FluxCandidate, MomentumDecaysByItsFactor) {
  float f = FluxCandidateFace(0.5f, 0.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f, kDefaults);
  EXPECT_EQ(f, 0.99f * 0.1f);
}

TEST(FluxCandidate, HeadInsideTheDeadBandDrivesNothing) {
  EXPECT_EQ(FluxCandidateFace(0.5f, 0.5f, 0.5f, 0.5f - 0.00005f, 0.2f, 0.2f, 0, 0, 0, kDefaults), 0.0f);
  // The dead band is subtracted from the head difference rather than just compared with it, so the
  // flux grows from 0 without a jump at the band's edge. The conductances differ on purpose: the
  // result uses 0.1, not 0.2 or their mean.
  float beyond = FluxCandidateFace(0.5f, 0.5f, 1.0f, 0.9f, 0.1f, 0.2f, 0, 0, 0, kDefaults);
  EXPECT_NEAR(beyond, (0.1f - 0.0001f) * 0.1f, 1e-7);
}

// A cell has two side faces, and each may take at most half of what is left after the downward
// flow, so both together cannot drain it below zero.
TEST(LimitFlux, ClosedFacesAndHalfOfWhatRemains) {
  EXPECT_EQ(LimitFluxFace(1.0f, 0.0f, 0.0f, 0.0f, false, true, 0.3f), 0.0f);
  // Both cells are nearly dry, and the face gives exactly 0 instead of half of such a remnant.
  EXPECT_EQ(LimitFluxFace(0.00001f, 0.00002f, 0.0f, 0.0f, false, false, 0.3f), 0.0f);
  // The left cell gives: (1.0 - 0.4) / 2 = 0.3. In the next case the sign is negative, so the
  // right cell gives and its mass sets the limit.
  EXPECT_EQ(LimitFluxFace(1.0f, 0.0f, 0.4f, 0.0f, false, false, 0.9f), 0.3f);
  EXPECT_EQ(LimitFluxFace(0.0f, 1.0f, 0.0f, 0.0f, false, false, -0.9f), -0.5f);
}

// Random rows with dry, wet, solid and tiny cells; the block forms must match the face forms exactly.
struct RandomRow {
  // Blocks start at cell 8 and cover 16 cells, so their reads of the neighbours at 7 and 24 stay
  // well inside the 40.
  float mass[40], below[40], head[40], cond[40], flux[40], down[40], cand[40];
  uint8_t kind[40], kindBelow[40];

  explicit RandomRow(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) {
      float r = u(rng);
      // About a fifth of the cells are dry and a tenth hold a remnant of 0.00005; the rest reach
      // up to 2.5, which includes compressed water. Mass is drawn without regard to the kind, so a
      // solid cell can hold water here and the kernels must go by the kind.
      mass[i] = r < 0.2f ? 0.0f : (r < 0.3f ? 0.00005f : 2.5f * u(rng));
      below[i] = u(rng) < 0.3f ? 0.0f : 1.5f * u(rng);
      head[i] = 3.0f * u(rng);
      cond[i] = 0.2f * u(rng);
      flux[i] = u(rng) - 0.5f;
      // At most 0.3 of the cell's own mass, so what remains for the side faces is never negative.
      down[i] = 0.3f * mass[i] * u(rng);
      cand[i] = 2.0f * u(rng) - 1.0f;
      kind[i] = u(rng) < 0.1f ? 1 : 0;
      // Solid is 2 here and 1 in the row above, so a kernel that tests for one value instead of
      // for nonzero is caught.
      kindBelow[i] = u(rng) < 0.1f ? 2 : 0;
    }
  }
};

// Unlike ==, this tells +0 from -0 and lets a NaN match an identical NaN.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BlockKernels, MatchTheOneCellForms) {
  FlowTuning tuning;
  tuning.deadBand = 0.05f;  // a band that binds for some faces
  for (unsigned seed = 1; seed <= 200; ++seed) {
    RandomRow row(seed);
    const int x = 8;
    // The tail form yields one face fewer: sixteen cells have fifteen faces between them, and the
    // sixteenth face would need the cell after the block.
    float settle[16], candidate[16], limited[16], tail[15];
    SettleBlock(row.mass + x, row.below + x, row.kind + x, row.kindBelow + x, 2.0f, settle);
    FluxCandidateBlock(row.mass + x, row.head + x, row.cond + x, row.flux + x, tuning, candidate);
    LimitFluxBlock(row.mass + x, row.down + x, row.kind + x, row.cand + x, limited);
    LimitFluxBlockTail(row.mass + x, row.down + x, row.kind + x, row.cand + x, tail);
    for (int i = 0; i < 16; ++i) {
      int c = x + i;
      float s = SettleCell(row.mass[c], row.below[c], row.kind[c] != 0, row.kindBelow[c] != 0, 2.0f);
      // Face c lies between cells c and c + 1, and its formula also takes the fluxes of the faces
      // on either side. The first face therefore reads flux 7 and the last reads flux 24.
      float f = FluxCandidateFace(row.mass[c], row.mass[c + 1], row.head[c], row.head[c + 1], row.cond[c],
                                  row.cond[c + 1], row.flux[c - 1], row.flux[c], row.flux[c + 1], tuning);
      float l = LimitFluxFace(row.mass[c], row.mass[c + 1], row.down[c], row.down[c + 1], row.kind[c] != 0,
                              row.kind[c + 1] != 0, row.cand[c]);
      ASSERT_TRUE(SameBits(settle[i], s)) << seed << " cell " << i;
      ASSERT_TRUE(SameBits(candidate[i], f)) << seed << " face " << i;
      ASSERT_TRUE(SameBits(limited[i], l)) << seed << " face " << i;
      if (i < 15) {
        ASSERT_TRUE(SameBits(tail[i], l)) << seed << " face " << i;
      }
    }
  }
}

// The eight-lane forms (AVX2) against the one-cell forms, on the same random rows.
TEST(BlockKernels, EightLaneFormsMatchTheOneCellForms) {
  // The call returns false where the wide lanes cannot be used, and the test has to leave before
  // it reaches an AVX2 kernel.
  if (!SetWideLanes(true)) GTEST_SKIP() << "no AVX2 on this machine";
  FlowTuning tuning;
  tuning.deadBand = 0.05f;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    RandomRow row(seed);
    const int x = 8;
    float settle[16], candidate[16], limited[16], tail[15];
    SettleBlock8(row.mass + x, row.below + x, row.kind + x, row.kindBelow + x, 2.0f, settle);
    FluxCandidateBlock8(row.mass + x, row.head + x, row.cond + x, row.flux + x, tuning, candidate);
    LimitFluxBlock8(row.mass + x, row.down + x, row.kind + x, row.cand + x, limited);
    LimitFluxBlockTail8(row.mass + x, row.down + x, row.kind + x, row.cand + x, tail);
    for (int i = 0; i < 16; ++i) {
      int c = x + i;
      float s = SettleCell(row.mass[c], row.below[c], row.kind[c] != 0, row.kindBelow[c] != 0, 2.0f);
      float f = FluxCandidateFace(row.mass[c], row.mass[c + 1], row.head[c], row.head[c + 1], row.cond[c],
                                  row.cond[c + 1], row.flux[c - 1], row.flux[c], row.flux[c + 1], tuning);
      float l = LimitFluxFace(row.mass[c], row.mass[c + 1], row.down[c], row.down[c + 1], row.kind[c] != 0,
                              row.kind[c + 1] != 0, row.cand[c]);
      ASSERT_TRUE(SameBits(settle[i], s)) << seed << " cell " << i;
      ASSERT_TRUE(SameBits(candidate[i], f)) << seed << " face " << i;
      ASSERT_TRUE(SameBits(limited[i], l)) << seed << " face " << i;
      if (i < 15) {
        ASSERT_TRUE(SameBits(tail[i], l)) << seed << " face " << i;
      }
    }
  }
}

// The head's column and chain blocks in both widths against their one-cell forms; the wide-surface
// answer is a fixed pattern of the column, so every branch of the asking lanes is taken.
TEST(BlockKernels, HeadBlocksInBothWidthsMatchTheOneCellForms) {
  const bool eight = SetWideLanes(true);
  // It answers by the world column, not by the lane. With the block at column 8, a kernel that
  // passed the bare lane index would ask about 1 (false) instead of 9 (true) for lane 1.
  auto wide = [](int x) { return x % 3 != 1; };
  for (unsigned seed = 1; seed <= 200; ++seed) {
    RandomRow row(seed);
    // The offset keeps this stream apart from the one RandomRow has drawn from the same seed.
    std::mt19937 rng(seed + 1000);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    float countBelow[40], compression[40], weightAbove[40], countAbove[40];
    for (int i = 0; i < 40; ++i) {
      // Counts are whole numbers held in floats, 0 to 5 here and 0 to 4 for the count above.
      countBelow[i] = u(rng) < 0.3f ? 0.0f : float(int(6.0f * u(rng)));
      compression[i] = 0.1f * u(rng) - 0.05f;
      weightAbove[i] = u(rng) < 0.3f ? 0.0f : 4.0f * u(rng);
      countAbove[i] = float(int(5.0f * u(rng)));
    }
    const int x = 8;
    for (int width : {4, 8}) {
      // Without AVX2 only the wide pass is left out; the four-lane forms are still checked, so the
      // test is not skipped.
      if (width == 8 && !eight) continue;
      float count[16], compressed[16], weight[16], chainCount[16], head[16], conductance[16];
      bool confined = false;
      if (width == 4) {
        HeadColumnBlock(row.mass + x, row.below + x, countBelow + x, compression + x, row.kind + x,
                        row.kindBelow + x, count, compressed, x, wide);
        confined = HeadChainBlock(row.below + x, weightAbove + x, countAbove + x, row.kindBelow + x, row.mass + x,
                                  row.kind + x, countBelow + x, compression + x, 0.3f, weight, chainCount, head,
                                  conductance, x, wide);
      } else {
        HeadColumnBlock8(row.mass + x, row.below + x, countBelow + x, compression + x, row.kind + x,
                         row.kindBelow + x, count, compressed, x, wide);
        confined = HeadChainBlock8(row.below + x, weightAbove + x, countAbove + x, row.kindBelow + x, row.mass + x,
                                   row.kind + x, countBelow + x, compression + x, 0.3f, weight, chainCount, head,
                                   conductance, x, wide);
      }
      bool anyConfined = false;
      for (int i = 0; i < 16; ++i) {
        const int c = x + i;
        float oneCount, oneCompression, oneWeight, oneChain, oneHead, oneConductance;
        HeadColumnCell(row.mass[c], row.below[c], countBelow[c], compression[c], row.kind[c] != 0,
                       row.kindBelow[c] != 0, oneCount, oneCompression, [&] { return wide(c); });
        HeadChainCell(row.below[c], weightAbove[c], countAbove[c], row.kindBelow[c] != 0, row.mass[c],
                      row.kind[c] != 0, countBelow[c], compression[c], 0.3f, oneWeight, oneChain, oneHead,
                      oneConductance, [&] { return wide(c); });
        // The block returns one flag for all sixteen cells, so the reference collects it over the
        // loop: an open cell with at least kConfinedMass whose neighbour in kindBelow is solid
        // sets it.
        anyConfined |= !row.kind[c] && row.mass[c] >= kConfinedMass && row.kindBelow[c] != 0;
        ASSERT_TRUE(SameBits(count[i], oneCount)) << width << " " << seed << " cell " << i;
        ASSERT_TRUE(SameBits(compressed[i], oneCompression)) << width << " " << seed << " cell " << i;
        ASSERT_TRUE(SameBits(weight[i], oneWeight)) << width << " " << seed << " cell " << i;
        ASSERT_TRUE(SameBits(chainCount[i], oneChain)) << width << " " << seed << " cell " << i;
        ASSERT_TRUE(SameBits(head[i], oneHead)) << width << " " << seed << " cell " << i;
        ASSERT_TRUE(SameBits(conductance[i], oneConductance)) << width << " " << seed << " cell " << i;
      }
      EXPECT_EQ(confined, anyConfined) << width << " " << seed;
    }
  }
}

// Floats just above 1 are about 1.2e-7 apart, so adding 1e-9 leaves the sum at 1 and the whole
// addend lands in the error. The check adds the two in double, since a float sum would lose the
// error again.
TEST(TwoSum, ErrorIsExact) {
  float error = 0;
  float s = TwoSum(1.0f, 1e-9f, error);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(static_cast<double>(s) + error, 1.0 + static_cast<double>(1e-9f));
}

}  // namespace
