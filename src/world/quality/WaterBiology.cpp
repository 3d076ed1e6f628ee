// Rates and float bookkeeping of the water biology.
#include "world/quality/WaterBiology.h"
#include "world/core/TimeUnits.h"

#include <algorithm>
#include <cmath>

namespace tn {

// Supplies the rates of decay, algae growth and plankton regrowth, and changes float fields while
// tracking their rounding. The rates depend on temperature, light or vegetation activity.
// AddWithResidue and MoveBetweenFields return what the floats could not represent, so a caller can
// account for it.
double OrganicDecayRate(double t) {
  double k = 0.34657359027997264 * std::pow(2.0, (t - 20.0) / 10.0);
  if (t < 0.0) k *= 0.1;
  return k;
}

double AlgaeGrowthPotential(double t, double daylight, double days) {
  // Growth starts above 4 degrees, and the cap of 1.3 is reached at 24.8.
  const double warmth = t < 4.0 ? 0.0 : std::min((t - 4.0) * 0.0625, 1.3);
  return 6.0 * daylight * warmth * days;
}

namespace {
// Light at water depth 0.. 127: 2^(-depth / 4).
struct LightByDepth {
  double share[128];
  LightByDepth() {
    for (int i = 0; i < 128; ++i) share[i] = std::pow(2.0, -i / 4.0);
  }
};
}  // namespace

double AlgaeUptake(int depth, double potential, float water, float algae, float nutrient) {
  static const LightByDepth light;
  const float concentration = nutrient / water;
  const double share = depth < 128 ? light.share[depth] : std::pow(2.0, -depth / 4.0);
  // The 0.001 * water term lets uptake start without algae; at a concentration of 0.002 the
  // nutrient factor is one half.
  return share * potential * (0.001 * water + algae) * concentration /
         (concentration + 0.002);
}

double PlanktonRegrowthRate(double timeStep, double vegetationActivity) {
  double v = timeStep * 10.0 / DayUnits / 1.5;
  // Negative activity and 0 both give a tenth of the rate, 0.5 gives 0.55, and 1 or more the full
  // rate.
  if (vegetationActivity < 0.0) v *= 0.1;
  else if (vegetationActivity <= 1.0) v *= 0.9 * vegetationActivity + 0.1;
  return v;
}

float Survivor(float amount, float factor) {
  const float kept = amount * factor;
  return double(kept) < 1e-9 ? 0.0f : kept;
}

double AddWithResidue(float& field, double amount) {
  const float old = field;
  field = float(double(old) + amount);
  // With field at 16777216, adding 1 leaves the float unchanged and returns 1.
  return amount - (double(field) - double(old));
}

double MoveBetweenFields(float& from, float& to, double amount) {
  const float oldFrom = from;
  const float oldTo = to;
  // Capped at what the source holds, so a non-negative source cannot drop below zero.
  const float moved = double(from) < amount ? from : float(amount);
  from = from - moved;
  to = moved + to;
  return (double(oldFrom) - double(from)) - (double(to) - double(oldTo));
}

}  // namespace tn
