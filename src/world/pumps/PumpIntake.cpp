// Intake weights, the amount a pump draws, and the split of drawn water and dirt among hose ends.
#include "world/pumps/PumpIntake.h"

#include <algorithm>

namespace tn {

// Turns the heights of hose ends into weights, the weights into an amount to draw, and that amount
// into shares of water and dirt. The weight sum given to PumpIntakeAmount and SplitByWeights must
// be the sum of the same weights, and SplitDirtByShares needs the shares already filled in. Both
// splits give the last positively weighted end the remainder, so rounding loses nothing.
double PumpEndWeight(int32_t pumpRow, int32_t endRow) {
  // Rows grow downward, so an end above the pump has a positive rise: pump row 20 and end row 12
  // give 8 and a weight of 0.5.
  const double rise = static_cast<double>(pumpRow) - static_cast<double>(endRow);
  return std::clamp(1.0 - rise * 0.0625, 0.0, 1.0);
}

double PumpIntakeAmount(double room, double rate, double weightSum, int endCount, double available) {
  if (weightSum <= 0.0 || endCount <= 0) return 0.0;
  // The rate is scaled by the mean weight: rate 2 with weights 1 and 0.5 allows 1.5. A negative
  // room ends up as 0 below.
  const double amount = std::min(room, std::min(rate * weightSum / endCount, available));
  return amount > kPumpMinimum ? amount : 0.0;
}

namespace {
// Index of the last end with a positive weight, or -1.
int LastPositive(std::span<const double> weights) {
  // A signed index lets the loop run past 0 and end at -1, also for an empty span.
  for (int i = static_cast<int>(weights.size()) - 1; i >= 0; --i) {
    if (weights[i] > 0.0) return i;
  }
  return -1;
}
}  // namespace

void SplitByWeights(std::span<const double> weights, double weightSum, double total, std::span<double> shares) {
  const int last = LastPositive(weights);
  double given = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0.0) {
      shares[i] = 0.0;
    } else if (static_cast<int>(i) == last) {
      // With weights 1 and 0.5 and a total of 3, the first end gets 2 and this one the remaining
      // 1.
      shares[i] = total - given;
    } else {
      shares[i] = weights[i] * total / weightSum;
      given += shares[i];
    }
  }
}

void SplitDirtByShares(std::span<const double> weights, std::span<const double> shares, double total,
                       const std::array<double, 4>& taken, std::span<std::array<double, 4>> dirt) {
  const int last = LastPositive(weights);
  std::array<double, 4> given{};
  for (size_t i = 0; i < weights.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) {
      double value = 0.0;
      if (weights[i] <= 0.0) {
        value = 0.0;
      } else if (static_cast<int>(i) == last) {
        value = taken[k] - given[k];  // nothing taken is lost to rounding
      } else if (total != 0.0) {
        value = taken[k] * shares[i] / total;
        given[k] += value;
      }
      dirt[i][k] = value;
    }
  }
}

}  // namespace tn
