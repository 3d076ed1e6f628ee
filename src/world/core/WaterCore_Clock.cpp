// The simulation clocks: total time and year clock, their advance per tick, readers and setters; the
// tick's settings.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "util/RelaxedAccess.h"
#include "world/core/SimulationRates.h"
#include "world/core/WaterCore.h"
#include "world/flow/FlowTuning.h"

using tn::LoadRelaxed;
using tn::StoreRelaxed;

void WaterCore::takeTickInputs() {
  currentTickInputs.timeStep = timeStepUnits.load();
  currentTickInputs.moveCap = MoveCap();
  currentTickInputs.sourceRate = g_sourceRate;
  currentTickInputs.heatRate = g_heatRate;
  currentTickInputs.plantRate = g_plantRate;
  currentTickInputs.pumpRate = g_pumpRate;
}

void WaterCore::advanceClocks() {
  const double step = currentTickInputs.timeStep;
  totalTimeUnits += step;
  publishedTotalTime.store(totalTimeUnits);
  const double s = yearClock + step;
  if (s >= YearUnits) addYears(std::trunc(s / YearUnits));
  publishedYear.store(yearCount);
  StoreRelaxed(yearClock, std::fmod(s, YearUnits));
}

void WaterCore::addYears(double years) {
  // The year counter stops at its largest value instead of wrapping round to a negative year.
  yearCount = int32_t(std::min(double(yearCount) + years, double(std::numeric_limits<int32_t>::max())));
}

double WaterCore::timeOfDay() const {
  double d = std::fmod(totalTimeUnits / DayUnits, 1.0);
  if (d < 0.0) d += 1.0;
  return d;
}

bool WaterCore::yearFraction(double& out) {
  out = LoadRelaxed(yearClock) / YearUnits;
  return true;
}

bool WaterCore::year(int& out) {
  out = publishedYear.load();
  return true;
}

bool WaterCore::totalTime(double& out) {
  out = publishedTotalTime.load();
  return true;
}

bool WaterCore::timeStep(double& out) {
  out = timeStepUnits.load();
  return true;
}

void WaterCore::setTimeStep(double step) {
  double clamped = step;
  if (!(step >= 1.0)) clamped = 1.0;  // also catches NaN
  else if (step > 1000.0) clamped = 1000.0;
  timeStepUnits.exchange(clamped);
}

void WaterCore::setYearFraction(double fraction) {
  if (!std::isfinite(fraction)) return;
  SimulationLockGuard guard(simLock);
  double f = fraction - std::floor(fraction);
  if (f >= 1.0) f = 0.0;  // a tiny negative fraction rounds up to 1
  const double newClock = f * YearUnits;
  if (yearClock > newClock) addYears(1.0);
  publishedYear.store(yearCount);
  StoreRelaxed(yearClock, newClock);
}

void WaterCore::setTimeOfDay(double fraction) {
  if (!std::isfinite(fraction)) return;
  SimulationLockGuard guard(simLock);
  double delta = (fraction - std::floor(fraction)) - timeOfDay();
  if (delta < 0.0) delta += 1.0;
  // A present time of day that differs from the request only by rounding (in either direction)
  // means "now": without this, a request for the present moment could jump a whole day.
  const double ulp = std::nextafter(totalTimeUnits, HUGE_VAL) - totalTimeUnits;
  const double roundingUnits = std::max(1e-3, 8.0 * ulp);
  if (delta * DayUnits < roundingUnits || (1.0 - delta) * DayUnits < roundingUnits) delta = 0.0;
  totalTimeUnits += delta * DayUnits;
  publishedTotalTime.store(totalTimeUnits);
}
