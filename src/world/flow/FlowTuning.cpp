// Reads the flow settings from the environment once, before main, refusing values that would break the flow.
#include "world/flow/FlowTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "util/CorvanLog.h"

float EnvFloat(const char* name, float fallback, float lowest, float highest) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  // strtod without an end check is atof: text that is no number reads as 0.
  float value = static_cast<float>(std::strtod(text, nullptr));
  if (!std::isfinite(value) || value < lowest || value > highest) {
    TN_LOG(LogWarn, "%s=%s is outside %g..%g, using %g", name, text, static_cast<double>(lowest),
           static_cast<double>(highest), static_cast<double>(fallback));
    return fallback;
  }
  return value;
}

FlowTuning InitFlowTuning() {
  const FlowTuning defaults;
  FlowTuning tuning;
  // A negative head stabilisation or dead band would turn the pressure term around; a momentum or
  // viscosity beyond these bounds makes the face fluxes grow from tick to tick.
  tuning.headStabilisation = EnvFloat("TN_HEADSTAB", defaults.headStabilisation, 0.0f, 10.0f);
  tuning.momentum = EnvFloat("TN_MOMENTUM", defaults.momentum, 0.0f, 1.0f);
  tuning.confinedMomentum = EnvFloat("TN_MOMCONF", defaults.confinedMomentum, 0.0f, 1.0f);
  tuning.viscosity = EnvFloat("TN_VISC", defaults.viscosity, 0.0f, 0.5f);
  tuning.deadBand = EnvFloat("TN_DEADBAND", defaults.deadBand, 0.0f, 1.0f);
  return tuning;
}

const FlowTuning g_flowTuning = InitFlowTuning();

const float VerticalMoveCap[3] = {1.0f, 2.0f, 4.0f};

std::atomic<int32_t> g_speedLevel{0};

float MoveCap() { return VerticalMoveCap[std::clamp(g_speedLevel.load(std::memory_order_relaxed), 0, 2)]; }
