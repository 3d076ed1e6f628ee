// The day and year curves: air temperature, daylight, seasonal factors, all pure functions of the clocks.
#pragma once

#include <algorithm>
#include <cmath>

#include "world/core/TimeUnits.h"

namespace Seasons {

inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double Pi = 3.141592653589793;

// 0 is midnight, 0.5 noon; always in [0, 1), also for a negative total time.
inline double timeOfDay(double totalTime) {
  double h = std::fmod(totalTime / DayUnits, 1.0);
  if (h < 0) h += 1.0;
  return h;
}

inline double yearFraction(double yearClock) { return yearClock / YearUnits; }

// +1 in the middle of summer (y = 0.375), -1 in the middle of winter (y = 0.875).
inline double seasonWave(double yearFraction) { return std::cos((yearFraction - 0.375) * TwoPi); }

inline double seasonalAirTemperature(double yearFraction) { return 7.0 + 13.0 * seasonWave(yearFraction); }

// The daily term peaks at 15:00 and is lowest at 03:00.
inline double airTemperature(double totalTime, double yearClock) {
  double h = timeOfDay(totalTime);
  double s = std::cos((yearClock / YearUnits - 0.375) * TwoPi);
  double d = std::cos((h - 0.625) * TwoPi);
  return 7.0 + 13.0 * s + 4.0 * d;
}

// 1 at noon; exactly 0 from 18:00 to 06:00, both bounds included.
inline double daylight(double timeOfDay) {
  if (timeOfDay <= 0.25 || timeOfDay >= 0.75) return 0.0;
  return std::sin((timeOfDay - 0.25) * Pi * 2.0);
}

// Its mean over a whole day is 1.
inline double sunStrength(double timeOfDay) { return Pi * daylight(timeOfDay); }

inline double seasonalSunFactor(double yearFraction) { return 1.0 + 0.6 * seasonWave(yearFraction); }

// Unclamped: 1.25 at most, -0.55 at least; users clamp to 0..1 where they say so.
inline double vegetationActivity(double yearFraction) { return 0.9 * seasonWave(yearFraction) + 0.35; }
inline double clampedVegetationActivity(double yearFraction) {
  return std::clamp(vegetationActivity(yearFraction), 0.0, 1.0);
}

inline double fungusSeason(double yearFraction) {
  if (vegetationActivity(yearFraction) < 0.02) return 0.0;
  return 0.15 + 0.85 * std::max(0.0, std::cos(TwoPi * (yearFraction - 0.6)));
}

inline double groundTemperature(double yearFraction) {
  return std::clamp(seasonalAirTemperature(yearFraction), 1.0, 40.0);
}

// 0 spring, 1 summer, 2 autumn, 3 winter.
inline int seasonIndex(double yearFraction) {
  double fraction = yearFraction - std::floor(yearFraction);
  return std::clamp(static_cast<int>(fraction * 4.0), 0, 3);
}

// Below freezing by the seasonal mean alone: late autumn to the first days of spring.
inline bool isColdSeason(double yearFraction) { return seasonalAirTemperature(yearFraction) < 0.0; }

// Plants and fungi rest while the clamped vegetation activity is below 0.02.
inline bool isWinterRest(double yearFraction) { return clampedVegetationActivity(yearFraction) < 0.02; }

}  // namespace Seasons
