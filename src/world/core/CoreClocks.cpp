// The water core's clocks: their start, their advance per tick, the main thread's readers and setters,
// and the clocks of a saved state.
#include "world/core/CoreClocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/RelaxedAccess.h"

namespace tn {

void CoreClocks::reset() {
  totalTimeUnits = StartTotalTime;
  publishedTotalTime.store(StartTotalTime);
  tickCounter = 0;
  yearClock = StartYearClock;
  yearCount = 1;
  publishedYear.store(1);
}

void CoreClocks::advance(double step) {
  totalTimeUnits += step;
  publishedTotalTime.store(totalTimeUnits);
  const double s = yearClock + step;
  if (s >= YearUnits) addYears(std::trunc(s / YearUnits));
  publishedYear.store(yearCount);
  StoreRelaxed(yearClock, std::fmod(s, YearUnits));
}

void CoreClocks::addYears(double years) {
  // The year counter stops at its largest value instead of wrapping round to a negative year.
  yearCount = int32_t(std::min(double(yearCount) + years, double(std::numeric_limits<int32_t>::max())));
}

double CoreClocks::timeOfDay() const {
  double d = std::fmod(totalTimeUnits / DayUnits, 1.0);
  if (d < 0.0) d += 1.0;
  return d;
}

bool CoreClocks::yearFraction(double& out) const {
  out = LoadRelaxed(yearClock) / YearUnits;
  return true;
}

bool CoreClocks::year(int& out) const {
  out = publishedYear.load();
  return true;
}

bool CoreClocks::totalTime(double& out) const {
  out = publishedTotalTime.load();
  return true;
}

bool CoreClocks::timeStep(double& out) const {
  out = timeStepUnits.load();
  return true;
}

void CoreClocks::setTimeStep(double step) {
  double clamped = step;
  if (!(step >= 1.0)) clamped = 1.0;  // also catches NaN
  else if (step > 1000.0) clamped = 1000.0;
  timeStepUnits.exchange(clamped);
}

void CoreClocks::setYearFraction(double fraction) {
  if (!std::isfinite(fraction)) return;
  double f = fraction - std::floor(fraction);
  if (f >= 1.0) f = 0.0;  // a tiny negative fraction rounds up to 1
  const double newClock = f * YearUnits;
  if (yearClock > newClock) addYears(1.0);
  publishedYear.store(yearCount);
  StoreRelaxed(yearClock, newClock);
}

void CoreClocks::setTimeOfDay(double fraction) {
  if (!std::isfinite(fraction)) return;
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

void CoreClocks::restoreYearClock(double clock) { StoreRelaxed(yearClock, std::clamp(clock, 0.0, YearUnits)); }

void CoreClocks::restoreYear(int32_t year) {
  yearCount = year;
  publishedYear.store(yearCount);
}

}  // namespace tn
