// Oxygen saturation by temperature and the per-chunk oxygen level update and exchange.
#include "world/quality/Oxygen.h"

#include <algorithm>
#include <cmath>

namespace tn {

namespace {
// Works out how a chunk's oxygen changes through use, growth, air contact and exchange with
// another chunk. Levels are shares of saturation, with 1 in balance with the air.
// UpdatedOxygenLevel therefore divides the net amount by what the water can hold at its
// temperature.
constexpr double SaturationMgPerLitre[5] = {14.6, 11.3, 9.1, 7.6, 6.4};
constexpr double SaturationAt20 = 9.1;
}  // namespace

double OxygenSaturationFactor(double t) {
  if (!(t > 0.0)) return SaturationMgPerLitre[0] / SaturationAt20;
  if (t >= 40.0) return SaturationMgPerLitre[4] / SaturationAt20;
  // The guards above keep i within 0..3, so i + 1 stays in the table; 25 degrees gives i = 2, f =
  // 0.5 and 8.35 / 9.1, about 0.92.
  const int i = int(t / 10.0);
  const double f = (t - 10.0 * i) / 10.0;
  const double value = SaturationMgPerLitre[i] + (SaturationMgPerLitre[i + 1] - SaturationMgPerLitre[i]) * f;
  return value / SaturationAt20;
}

double UpdatedOxygenLevel(const OxygenChunkState& c, double days) {
  const double fishUse = c.fishWeight * std::pow(2.0, (c.temperature - 20.0) / 10.0) * 0.05 * days;
  const double net = 1.5 * c.demand.grown - 0.2 * c.demand.algae * days - c.demand.decayed - fishUse;
  const double level = c.level + net / (0.01 * c.water * OxygenSaturationFactor(c.temperature));
  const double airShare = std::min(1.0, 10.0 * days * c.surfaceCells / std::max(c.water, 1e-4));
  const double v = level + (1.0 - level) * airShare;
  return std::clamp(v, 0.0, 2.0);
}

double OxygenExchange(double waterP, double waterQ, int pairs, double days, double levelP, double levelQ) {
  // A positive result moves from P to Q; the time factor stops growing at 0.025 days.
  return std::min(waterP, waterQ) * pairs * std::min(20.0 * days, 0.5) * 0.0625 * (levelP - levelQ) * 0.5;
}

bool IsOxygenSaturated(double level) { return std::fabs(level - 1.0) < 0.001; }

}  // namespace tn
