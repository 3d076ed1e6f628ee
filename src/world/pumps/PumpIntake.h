// How much a pump draws per tick and how the drawn water is shared among the open ends of its hose.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "world/core/SimulationRates.h"  // g_pumpRate

namespace tn {

// Only the first this many open ends of a network are fed.
inline constexpr int kMaxPumpEnds = 64;
// A pump moves nothing when it could take this much or less.
inline constexpr double kPumpMinimum = 1e-6;

// Weight of an open end by its height over the pump: 1 level with or below it, falling by 1/16 per
// tile above, 0 from 16 tiles up.
double PumpEndWeight(int32_t pumpRow, int32_t endRow);

// The most a pump takes this tick: min(room, min(rate x W / n, available)), with W the sum of the
// weights of its n fed ends; 0 when W <= 0 or the result is not above the pumping minimum.
double PumpIntakeAmount(double room, double rate, double weightSum, int endCount, double available);

// The shares of `total` for each fed end: w_i x total / W for ends with a positive weight, the last
// such end taking total minus what the earlier ones got; 0 for ends of weight 0.
void SplitByWeights(std::span<const double> weights, double weightSum, double total, std::span<double> shares);

// Dirt carried by each end's parcel: taken x share / total, the last end of positive weight taking the
// remainder (the others 0 when total is 0).
void SplitDirtByShares(std::span<const double> weights, std::span<const double> shares, double total,
                       const std::array<double, 4>& taken, std::span<std::array<double, 4>> dirt);

}  // namespace tn
