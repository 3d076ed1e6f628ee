// Single-cell dirt operations: exact float behaviour and the booked rounding.
#include <gtest/gtest.h>

#include <memory>

#include "world/dirt/DirtCell.h"

using namespace tn;

namespace {
// Checks the functions that move dirt between a cell's float fields and a store of doubles, one
// value per layer. Taking adds to the store exactly what the float field lost. Adding a part
// leaves the float difference in the store, while adding the whole store empties it and books the
// difference in a rounding array. Most checks therefore compare with exact equality, and each test
// starts from its own new chunk.
std::unique_ptr<DirtChunk> NewChunk() { return std::make_unique<DirtChunk>(); }
double Sum(const double v[DirtLayerCount]) { return v[0] + v[1] + v[2] + v[3]; }
}  // namespace

// The store starts with 1 in mud to show that taking adds to it and does not overwrite it. The
// deposit stays at 0.7f: settled mud is not part of what this call takes.
TEST(DirtCell, TakeAllEmptiesLayersAndKeepsDeposit) {
  auto c = NewChunk();
  c->amount[DirtMud][5] = 0.3f;
  c->amount[DirtAlgae][5] = 0.01f;
  c->deposit[5] = 0.7f;
  double store[4] = {1, 0, 0, 0};
  DirtTakeFromCell(*c, 5, 1.0, store);
  EXPECT_EQ(store[DirtMud], 1.0 + double(0.3f));
  EXPECT_EQ(store[DirtAlgae], double(0.01f));
  EXPECT_EQ(c->amount[DirtMud][5], 0.0f);
  EXPECT_EQ(c->amount[DirtAlgae][5], 0.0f);
  EXPECT_EQ(c->deposit[5], 0.7f);
}

TEST(DirtCell, TakeZeroFractionChangesNothing) {
  auto c = NewChunk();
  c->amount[DirtOrganic][0] = 0.25f;
  double store[4] = {};
  DirtTakeFromCell(*c, 0, 0.0, store);
  EXPECT_EQ(c->amount[DirtOrganic][0], 0.25f);
  EXPECT_EQ(Sum(store), 0.0);
}

// A third of 0.1f leaves a remainder that must be rounded to float. The sum is exact only if the
// store gets old field minus new field, not the computed product.
TEST(DirtCell, TakePartKeepsExactSum) {
  auto c = NewChunk();
  c->amount[DirtNutrient][3] = 0.1f;
  double store[4] = {};
  DirtTakeFromCell(*c, 3, 1.0 / 3.0, store);
  EXPECT_EQ(double(c->amount[DirtNutrient][3]) + store[DirtNutrient], double(0.1f));
}

// Near 1.0 a float moves in steps of about 1.2e-7, so the cell cannot gain exactly 0.1. A fraction
// of 1 must leave the store at exactly 0, so the difference goes to the rounding account.
TEST(DirtCell, AddWholeStoreBooksResidueAsRounding) {
  auto c = NewChunk();
  c->amount[DirtMud][0] = 1.0f;
  double store[4] = {0.1, 0, 0, 1e-9};
  double rounding[4] = {};
  DirtAddToCell(*c, 0, 1.0, store, rounding);
  EXPECT_EQ(store[DirtMud], 0.0);
  EXPECT_EQ(store[DirtAlgae], 0.0);
  const double gain = double(c->amount[DirtMud][0]) - 1.0;
  EXPECT_EQ(rounding[DirtMud], 0.1 - gain);
  EXPECT_NE(rounding[DirtMud], 0.0);
  EXPECT_EQ(double(c->amount[DirtAlgae][0]) + rounding[DirtAlgae], 1e-9);
}

// With a fraction below 1 the store lives on and can carry the float difference itself, so nothing
// is booked as rounding here.
TEST(DirtCell, AddHalfKeepsUnaddedPartInStore) {
  auto c = NewChunk();
  c->amount[DirtOrganic][9] = 0.5f;
  double store[4] = {0, 0.3, 0, 0};
  double rounding[4] = {};
  DirtAddToCell(*c, 9, 0.5, store, rounding);
  EXPECT_EQ(Sum(rounding), 0.0);
  EXPECT_EQ(store[DirtOrganic] + (double(c->amount[DirtOrganic][9]) - double(0.5f)), 0.3);
}

// A drop or a hose parcel pours a share of its dirt into a cell and, once it is used up, the rest into
// the next cell. With a share near 1 the float cell can gain a rounding more than the store holds; the
// store must still end at 0 or above (the rest poured later would make an empty cell negative), with
// that rounding booked so the sum holds.
TEST(DirtCell, APartialAddNeverLeavesTheStoreBelowZero) {
  struct Case {
    const char* name;
    float cell;
    double store;
    double fraction;
    bool roundedUp;  // the cell gains more than the store held
  };
  // First case: 0.9 of 6e-10 is 5.4e-10, but floats near 0.01 are about 9.3e-10 apart, so the cell
  // gains 9.3e-10. The store would end at -3.3e-10; it is set to 0 and -3.3e-10 is booked as
  // rounding.
  const Case cases[] = {
      {"share 0.9 of 6e-10 onto 0.01", 0.01f, 6e-10, 0.9, true},
      {"share near 1 onto a half-full cell", 0.5f, 9.0378e-06, 0.99999984340433956, true},
      {"half of 0.3 onto 0.5", 0.5f, 0.3, 0.5, false},
      {"share near 1 onto an empty cell", 0.0f, 9.0378e-06, 0.99999984340433956, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chunk = NewChunk();
    chunk->amount[DirtMud][0] = c.cell;
    double store[4] = {c.store, 0, 0, 0};
    double rounding[4] = {};
    DirtAddToCell(*chunk, 0, c.fraction, store, rounding);
    const double gained = double(chunk->amount[DirtMud][0]) - double(c.cell);
    // Proves that the numbers still trigger the rounding direction the case is meant for; without
    // it a changed cell value could make the case test nothing.
    EXPECT_EQ(gained > c.store, c.roundedUp);
    EXPECT_GE(store[DirtMud], 0.0);
    EXPECT_EQ(store[DirtMud] == 0.0, c.roundedUp);
    EXPECT_EQ(rounding[DirtMud] < 0.0, c.roundedUp);
    EXPECT_DOUBLE_EQ(gained + store[DirtMud] + rounding[DirtMud], c.store);
    // The rest into an empty cell, as a used-up drop pours it.
    DirtAddToCell(*chunk, 1, 1.0, store, rounding);
    EXPECT_GE(chunk->amount[DirtMud][1], 0.0f);
    // The second pour empties the store, so the gains of both cells plus the rounding must make up
    // the whole starting amount.
    EXPECT_DOUBLE_EQ(double(chunk->amount[DirtMud][0]) - double(c.cell) + double(chunk->amount[DirtMud][1]) +
                         rounding[DirtMud],
                     c.store);
  }
}

// Moving a cell's dirt stirs up its settled mud: it arrives as mud in the target's amount, not as
// a deposit. The target is empty, so 0.4f arrives without rounding.
TEST(DirtCell, MovedDepositBecomesMudAtTarget) {
  auto from = NewChunk();
  auto to = NewChunk();
  from->deposit[1] = 0.4f;
  double rounding[4] = {};
  DirtMoveBetweenCells(*from, 1, *to, 2, 1.0, rounding);
  EXPECT_EQ(from->deposit[1], 0.0f);
  EXPECT_EQ(to->deposit[2], 0.0f);
  EXPECT_EQ(to->amount[DirtMud][2], 0.4f);
  EXPECT_EQ(Sum(rounding), 0.0);
}

TEST(DirtCell, PartialMoveConservesWithRounding) {
  auto from = NewChunk();
  auto to = NewChunk();
  from->amount[DirtMud][0] = 0.123f;
  from->deposit[0] = 0.777f;
  to->amount[DirtMud][0] = 3.0f;
  const double before = double(0.123f) + double(0.777f) + 3.0;
  double rounding[4] = {};
  DirtMoveBetweenCells(*from, 0, *to, 0, 0.3, rounding);
  const double after = double(from->amount[DirtMud][0]) + double(from->deposit[0]) + double(to->amount[DirtMud][0]);
  EXPECT_EQ(after + rounding[DirtMud], before);
}

// 0.5 - 0.5000001 is below zero, so the field stops at 0 and the missing -1e-7 is returned. In the
// second call 1e-12 is too small to change 1.0f and comes back as the residue.
TEST(DirtCell, StoreSumNeverNegativeAndBalanced) {
  float field = 0.5f;
  const double residue = DirtStoreSum(field, -0.5000001);
  EXPECT_EQ(field, 0.0f);
  EXPECT_DOUBLE_EQ(residue, 0.5 - 0.5000001);
  float other = 1.0f;
  const double r2 = DirtStoreSum(other, 1e-12);
  EXPECT_EQ(other, 1.0f);
  EXPECT_NEAR(r2, 1e-12, 1e-15);
}

TEST(DirtCell, TakeFractionOfField) {
  float v = 0.8f;
  EXPECT_EQ(DirtTakeFraction(v, 1.0), double(0.8f));
  EXPECT_EQ(v, 0.0f);
  float none = 0.0f;
  EXPECT_EQ(DirtTakeFraction(none, 0.5), 0.0);
  float part = 0.8f;
  const double taken = DirtTakeFraction(part, 0.25);
  EXPECT_EQ(taken + double(part), double(0.8f));
}

// Floats just below 1024 are about 6.1e-5 apart, so adding 1e-5 to 1000 changes nothing. The
// caller must book the returned gain, not the amount it asked for.
TEST(DirtCell, AddToFieldReturnsFloatGain) {
  float v = 1000.0f;
  const double gain = DirtAddToField(v, 1e-5);
  EXPECT_EQ(gain, double(v) - 1000.0);
  EXPECT_NE(gain, 1e-5);
}

// The deposit of 0.5 leaves as mud, so the four output layers hold all the cell had and the chunk
// counts as empty.
TEST(DirtCell, FlushMovesAllIntoOut) {
  auto c = NewChunk();
  c->amount[DirtOrganic][7] = 0.2f;
  c->deposit[7] = 0.5f;
  double out[4] = {};
  DirtFlushCell(*c, 7, out);
  EXPECT_EQ(out[DirtMud], 0.5);
  EXPECT_EQ(out[DirtOrganic], double(0.2f));
  EXPECT_FALSE(DirtCellHoldsAny(*c, 7));
  EXPECT_TRUE(DirtChunkIsEmpty(*c));
}
