// The day and year curves at one reading of the clocks (total time and year clock), for the passes
// and subsystems that ask what the weather of the moment is.
#pragma once

#include "world/core/Seasons.h"

namespace tn {

class SeasonNow {
 public:
  SeasonNow(double totalTime, double yearClock) : totalTime_(totalTime), yearClock_(yearClock) {}

  double yearFraction() const { return Seasons::yearFraction(yearClock_); }
  double airTemperature() const { return Seasons::airTemperature(totalTime_, yearClock_); }
  double daylight() const { return Seasons::daylight(Seasons::timeOfDay(totalTime_)); }
  double sunStrength() const { return Seasons::sunStrength(Seasons::timeOfDay(totalTime_)); }
  double seasonalSunFactor() const { return Seasons::seasonalSunFactor(yearFraction()); }
  double vegetationActivity() const { return Seasons::vegetationActivity(yearFraction()); }
  double groundTemperature() const { return Seasons::groundTemperature(yearFraction()); }
  double seasonalAirTemperature() const { return Seasons::seasonalAirTemperature(yearFraction()); }

 private:
  double totalTime_;
  double yearClock_;
};

}  // namespace tn
