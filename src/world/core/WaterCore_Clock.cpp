// The tick's settings, and the main thread's clock setters that wait for the tick (the clocks are a
// tn::CoreClocks).
#include <cmath>

#include "world/core/SimulationRates.h"
#include "world/core/WaterCore.h"
#include "world/flow/FlowTuning.h"

void WaterCore::takeTickInputs() {
  currentTickInputs.timeStep = clockStore.timeStepUnits.load();
  currentTickInputs.moveCap = MoveCap();
  currentTickInputs.sourceRate = g_sourceRate;
  currentTickInputs.heatRate = g_heatRate;
  currentTickInputs.plantRate = g_plantRate;
  currentTickInputs.pumpRate = g_pumpRate;
}

void WaterCore::setYearFraction(double fraction) {
  if (!std::isfinite(fraction)) return;
  SimulationLockGuard guard(simLock);
  clockStore.setYearFraction(fraction);
}

void WaterCore::setTimeOfDay(double fraction) {
  if (!std::isfinite(fraction)) return;
  SimulationLockGuard guard(simLock);
  clockStore.setTimeOfDay(fraction);
}
