// The time-lapse ladder and its step through the simulation interface.
#include "engine/TimeLapse.h"

#include <array>

#include "world/core/CA.h"

namespace {
// Moves the simulation's time step along this ascending table, which the searches in TimeLapseRung
// rely on to find the nearest rung.
constexpr std::array<double, 10> kRungs = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
}

double TimeLapseRung(double currentStep, int direction) {
  if (direction == 0) return kRungs.front();
  if (direction == 1) {
    for (double rung : kRungs)
      if (rung > currentStep) return rung;
    return kRungs.back();
  }
  // Strict comparison makes a step that is on a rung move too: 5 goes down to 2, and 7 to 5.
  for (auto rung = kRungs.rbegin(); rung != kRungs.rend(); ++rung)
    if (*rung < currentStep) return *rung;
  return kRungs.front();
}

double StepTimeLapse(CA& ca, int direction) {
  double current = 0.0;
  if (!ca.timeStep(current)) return 1.0;
  const double next = TimeLapseRung(current, direction);
  ca.setTimeStep(next);
  return next;
}
