// The water core's clocks: the tick counter, the total time, the year clock and the year counter, the
// time step the main thread sets, and the copies of them it reads while the water thread ticks.
#pragma once

#include <atomic>
#include <cstdint>

#include "world/core/SeasonNow.h"
#include "world/core/TimeUnits.h"

namespace tn {

class CoreClocks {
 public:
  static constexpr double StartTotalTime = 40000.0;
  static constexpr double StartYearClock = YearUnits / 10.0;

  // The start state of a world; the time step and the tenth-tick flag stay as they are.
  void reset();
  // One more tick: the tick counter, and whether it is a tenth tick.
  void countTick() {
    ++tickCounter;
    tenthTick = (tickCounter % 10 == 0) ? 1 : 0;
  }
  // The clock advance of one tick of that step.
  void advance(double step);

  uint32_t ticks() const { return tickCounter; }
  bool isTenthTick() const { return tenthTick != 0; }
  double totalTimeNow() const { return totalTimeUnits; }
  double yearClockNow() const { return yearClock; }
  int32_t yearsCounted() const { return yearCount; }
  // Time of day in [0, 1): 0 midnight, 0.5 noon.
  double timeOfDay() const;
  // The day and year curves at the present clocks.
  SeasonNow season() const { return {totalTimeUnits, yearClock}; }

  // What the main thread reads while the water thread ticks (the CA slots 32, 33, 36, 38).
  bool yearFraction(double& out) const;
  bool year(int& out) const;
  bool totalTime(double& out) const;
  bool timeStep(double& out) const;
  // The setters of the main thread. The year fraction and the time of day are set with the simulation
  // lock held (the core takes it) and ignore a fraction that is no finite number; the time step is
  // clamped to 1..1000.
  void setYearFraction(double fraction);
  void setTimeOfDay(double fraction);
  void setTimeStep(double step);

  // The clocks of a saved state: the year clock (clamped to a year), the year counter (published at
  // once), the total time, published by publishTotalTime when the whole state is read.
  void restoreYearClock(double clock);
  void restoreYear(int32_t year);
  void restoreTotalTime(double total) { totalTimeUnits = total; }
  void publishTotalTime() { publishedTotalTime.store(totalTimeUnits); }

  uint32_t tickCounter = 0;
  uint8_t tenthTick = 0;
  double totalTimeUnits = StartTotalTime;
  std::atomic<double> publishedTotalTime{StartTotalTime};  // water thread writes, main reads (slot 36)
  std::atomic<double> timeStepUnits{1.0};  // main thread writes (slot 39); takeTickInputs reads
  double yearClock = StartYearClock;  // water thread or locked setters store relaxed; main reads relaxed (slot 32)
  int32_t yearCount = 1;
  std::atomic<int32_t> publishedYear{1};  // water thread writes, main reads (slot 33)

 private:
  // Counts whole years on, saturating at the counter's largest value.
  void addYears(double years);
};

}  // namespace tn
