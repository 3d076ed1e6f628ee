// Water temperature arithmetic: mixing, the depth and sun tables, the step parameters and the view byte.
#include "world/quality/WaterTemperature.h"

#include <algorithm>
#include <cmath>

namespace tn {

float MixedTemperature(float current, double massBefore, double inflow, float inflowTemperature) {
  // Below 1e-4 the old water counts as dry and its temperature is dropped.
  if (!IsSetTemperature(current) || massBefore < 1e-4) return inflowTemperature;
  // Half a cell at 10 degrees joined by half a cell at 20 gives 15.
  return float((double(current) * massBefore + double(inflowTemperature) * inflow) / (massBefore + inflow));
}

namespace {
struct ConductivityTable {
  float entry[256];
  ConductivityTable() {
    // Entry 0 is 648, entry 8 is 348. MakeTemperatureStepParams relies on 648 as the largest
    // entry, so change both together.
    for (int i = 0; i < 256; ++i) entry[i] = float(std::pow(0.5, i / 8.0) * 600.0 + 48.0);
  }
};
}  // namespace

const float* DepthConductivityTable() {
  static const ConductivityTable table;
  return table.entry;
}

namespace {
struct SunDepthFactors {
  float entry[64];
  SunDepthFactors() {
    for (int i = 0; i < 64; ++i) entry[i] = float(std::exp2(-i / 4.0));
  }
};
}  // namespace

void FillSunHeatingTable(float table[256], float surfaceHeat) {
  static const SunDepthFactors factors;
  // The depth factors stay fixed between calls and only surfaceHeat varies; entry 4 is half of
  // entry 0.
  for (int i = 0; i < 256; ++i) table[i] = i < 64 ? factors.entry[i] * surfaceHeat : 0.0f;
}

TemperatureStepParams MakeTemperatureStepParams(double timeStep, double airTemperature, double groundTemperature,
                                                const float* sunHeating) {
  const double b = TemperatureStepDays(timeStep);
  TemperatureStepParams p;
  p.airTemperature = float(airTemperature);
  // Each factor has the form 1 - exp(-time / constant), so it stays between 0 and 1 however long
  // the step: 0.4 and 6 hours for air and ice, 10 days for the ground.
  p.airFactor = float(1.0 - std::exp(-24.0 * b / 0.4));
  p.iceFactor = float(1.0 - std::exp(-24.0 * b / 6.0));
  p.groundFactor = float(1.0 - std::exp(-b / 10.0));
  p.groundTemperature = std::clamp(float(groundTemperature), 1.0f, 40.0f);
  // Sub-steps are chosen so that 648 times their length stays within 0.2: b = 0.001 gives 3.24, so
  // 4 sub-steps of 0.00025 days.
  p.subStepCount = std::clamp(int(std::ceil(648.0 * b / 0.2)), 1, 16);
  // 1/3240 is 0.2/648. Once the count is held at 16, this cap keeps that limit, and the sub-steps
  // together then cover less than b.
  p.subStepDays = std::min(float(b / p.subStepCount), float(1.0 / 3240.0));
  p.depthConductivity = DepthConductivityTable();
  // Only the pointer is kept, so the caller's table must outlive these parameters.
  p.sunHeating = sunHeating;
  return p;
}

uint8_t TemperatureViewByte(float t) {
  // Must come first, or the marker -1000 would be shown as 0 degrees.
  if (!IsSetTemperature(t)) return 255;
  // Written as a negation so that NaN also ends here and never reaches lround.
  if (!(t >= 0.0f)) return 0;
  if (t > kMaxWaterTemperature) return 240;
  return uint8_t(std::lround(double(t) * 6.0));
}

float ClampedAirTemperature(double airTemperature) {
  return std::clamp(float(airTemperature), 0.0f, kMaxWaterTemperature);
}

float RainTemperature(bool snow, float dropTemperature, double airTemperature) {
  if (snow) return 0.0f;
  if (IsSetTemperature(dropTemperature)) return dropTemperature;
  return ClampedAirTemperature(airTemperature);
}

}  // namespace tn
