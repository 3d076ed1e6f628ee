// Dirt operations on single cells of a chunk record, with the float rounding booked.
#include "world/dirt/DirtCell.h"

namespace tn {

// Moves dirt between float cell fields and double stores without losing track of rounding. The
// helpers compute the new float first and then measure the change between the old and new field,
// so the other side is credited with what really moved. What still does not fit is returned or
// added to a rounding account, which DirtUnexplained subtracts like any other outflow.
double DirtAddToField(float& field, double amount) {
  const float old = field;
  // Small amounts can vanish beside large ones: floats near 1e6 lie 0.0625 apart, so adding 0.01
  // there changes nothing and the returned gain is 0.
  const float now = static_cast<float>(amount) + old;
  field = now;
  return static_cast<double>(now) - static_cast<double>(old);
}

double DirtTakeFraction(float& field, double fraction) {
  const float v = field;
  // Written as a negated comparison so that a field that is not a number is left alone too.
  if (fraction <= 0 || !(v > 0.0f)) return 0;
  if (fraction >= 1) {
    field = 0.0f;
    return v;
  }
  const float left = v - static_cast<float>(v * fraction);
  field = left;
  return static_cast<double>(v) - static_cast<double>(left);
}

double DirtStoreSum(float& field, double change) {
  double x = static_cast<double>(field) + change;
  // The negative part is kept before the clamp: 0.25 with a change of -0.3 stores 0 and returns a
  // residue of about -0.05.
  const double residueFromClamp = x < 0 ? x : 0.0;
  if (x < 0) x = 0;
  field = static_cast<float>(x);
  return (x - static_cast<double>(field)) + residueFromClamp;
}

bool DirtCellHoldsAny(const DirtChunk& chunk, int i) {
  // Compares with 0 instead of testing for above 0, so a negative remnant also counts as dirt.
  return chunk.amount[0][i] != 0.0f || chunk.amount[1][i] != 0.0f || chunk.amount[2][i] != 0.0f ||
         chunk.amount[3][i] != 0.0f || chunk.deposit[i] != 0.0f;
}

bool DirtChunkIsEmpty(const DirtChunk& chunk) {
  for (int k = 0; k < DirtLayerCount; ++k)
    for (int i = 0; i < 256; ++i)
      if (chunk.amount[k][i] != 0.0f) return false;
  for (int i = 0; i < 256; ++i)
    if (chunk.deposit[i] != 0.0f) return false;
  return true;
}

void DirtTakeFromCell(DirtChunk& chunk, int i, double fraction, double store[DirtLayerCount]) {
  if (fraction <= 0) return;
  for (int k = 0; k < DirtLayerCount; ++k) {
    const float v = chunk.amount[k][i];
    if (v == 0.0f) continue;
    if (fraction >= 1) {
      store[k] += v;
      chunk.amount[k][i] = 0.0f;
    } else {
      const float left = v - static_cast<float>(v * fraction);
      chunk.amount[k][i] = left;
      // The store gains the difference between the old and new cell value, so it takes up the
      // float rounding itself and no rounding account is needed.
      store[k] += static_cast<double>(v) - static_cast<double>(left);
    }
  }
}

void DirtAddToCell(DirtChunk& chunk, int i, double fraction, double store[DirtLayerCount],
                   double rounding[DirtLayerCount]) {
  if (fraction <= 0) return;
  for (int k = 0; k < DirtLayerCount; ++k) {
    const double a = store[k];
    if (a == 0) continue;
    const float v = chunk.amount[k][i];
    if (fraction >= 1) {
      const float n = static_cast<float>(a) + v;
      chunk.amount[k][i] = n;
      // Positive when the cell took less than the store gave, negative when it took more.
      rounding[k] += a - (static_cast<double>(n) - static_cast<double>(v));
      store[k] = 0;
    } else {
      const float n = static_cast<float>(a * fraction) + v;
      chunk.amount[k][i] = n;
      // The remainder follows the cell's real gain, so a partial add usually leaves its rounding
      // in the store: half of 4 into an empty cell leaves 2.
      const double left = a - (static_cast<double>(n) - static_cast<double>(v));
      // With a fraction near 1 the float cell can gain a rounding more than the store holds: the store
      // then ends empty, not a rounding below zero, and that rounding is booked like the whole add's.
      if (left < 0) {
        rounding[k] += left;
        store[k] = 0;
      } else {
        store[k] = left;
      }
    }
  }
}

namespace {
// Moves one float value into another; books both roundings.
void MoveValue(float& source, float& target, double fraction, double& rounding) {
  const float v = source;
  // A full move takes the value itself, so the source ends at exactly 0.
  const float m = fraction >= 1 ? v : static_cast<float>(fraction * v);
  const float s = v - m;
  source = s;
  const float d = target;  // read after the source write: correct even when both are one field
  const float n = m + d;
  target = n;
  // The first bracket is what the source lost beyond the moved value, the second what the target
  // failed to take up.
  rounding += (static_cast<double>(v) - static_cast<double>(s) - static_cast<double>(m)) +
              (static_cast<double>(d) + static_cast<double>(m) - static_cast<double>(n));
}
}  // namespace

void DirtMoveBetweenCells(DirtChunk& from, int i, DirtChunk& to, int j, double fraction,
                          double rounding[DirtLayerCount]) {
  if (fraction <= 0 || !DirtCellHoldsAny(from, i)) return;
  for (int k = 0; k < DirtLayerCount; ++k)
    if (from.amount[k][i] != 0.0f) MoveValue(from.amount[k][i], to.amount[k][j], fraction, rounding[k]);
  // This comes after the layers, so the target's mud may be written twice, each time with its own
  // rounding booked.
  if (from.deposit[i] != 0.0f) MoveValue(from.deposit[i], to.amount[DirtMud][j], fraction, rounding[DirtMud]);
}

void DirtFlushCell(DirtChunk& chunk, int i, double out[DirtLayerCount]) {
  for (int k = 0; k < DirtLayerCount; ++k) {
    // The values are widened to double and nothing is written back but 0, so no float rounding
    // arises here.
    out[k] += chunk.amount[k][i];
    chunk.amount[k][i] = 0.0f;
  }
  out[DirtMud] += chunk.deposit[i];
  chunk.deposit[i] = 0.0f;
}

}  // namespace tn
