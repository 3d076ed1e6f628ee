// The water core's books: the reservoir with its two-sum compensation, the balance's baseline and the
// float rounding of the flows, pending in the tick and booked into the reservoir at its border phase.
#pragma once

namespace tn {

class WaterBooks {
 public:
  static constexpr double StartReservoir = 500000.0;

  // sum + compensation gains x by the two-sum rule: what the double sum cannot hold goes to compensation.
  static void compensatedAdd(double& sum, double& compensation, double x) {
    const double s = sum + x;
    const double b = s - sum;
    compensation += (sum - (s - b)) + (x - b);
    sum = s;
  }
  // Adds x to the reservoir by the two-sum rule; the exact reservoir is reservoir + compensation.
  void addToReservoir(double x) { compensatedAdd(reservoir, reservoirCompensation, x); }
  double reservoirTotal() const { return reservoir + reservoirCompensation; }
  double reservoirWater() const { return reservoir; }
  double reservoirCompensationTerm() const { return reservoirCompensation; }
  double waterBaseline() const { return balanceBaseline; }

  // The start state of a world: the full reservoir as the baseline, no rounding.
  void reset() {
    pendingRounding = 0.0;
    bookedRounding = 0.0;
    reservoir = StartReservoir;
    reservoirCompensation = 0.0;
    balanceBaseline = StartReservoir;
  }
  // The rounding of this tick's flows into the reservoir, and onto the rounding booked so far.
  void bookPendingRounding() {
    addToReservoir(pendingRounding);
    bookedRounding += pendingRounding;
    pendingRounding = 0.0;
  }
  // The reservoir with its compensation, and the baseline of the water balance, of a saved state.
  void restoreReservoir(double water, double compensation) {
    reservoir = water;
    reservoirCompensation = compensation;
  }
  void restoreBalanceBaseline(double baseline) { balanceBaseline = baseline; }
  // The balance starts again: the baseline is what the stores hold now and no rounding is booked.
  void restartWaterBooks(double baseline) {
    bookedRounding = 0.0;
    balanceBaseline = baseline;
  }

  double reservoir = 0.0;
  double reservoirCompensation = 0.0;
  double balanceBaseline = 0.0;
  double pendingRounding = 0.0;  // the flows of this tick add their float rounding here
  double bookedRounding = 0.0;
};

}  // namespace tn
