// The five flow settings (TN_HEADSTAB, TN_MOMENTUM, TN_MOMCONF, TN_VISC, TN_DEADBAND), read once at start-up.
#pragma once

#include <atomic>
#include <cstdint>

struct FlowTuning {
  float headStabilisation = 0.3f;  // numerator of the conductance
  float momentum = 0.99f;          // share of a face's last flux that carries over
  float confinedMomentum = 0.5f;   // the same share between two confined cells
  float viscosity = 0.1f;          // smoothing between a face's flux and its neighbours'
  float deadBand = 0.0001f;        // head differences up to this size drive no flux
};

// The variable's value, or fallback when it is unset; text that is no number reads as 0 (as atof).
// A value that is not finite or lies outside [lowest, highest] is refused with a log line: fallback.
float EnvFloat(const char* name, float fallback, float lowest, float highest);

// Reads the five variables from the environment in the order of the struct.
FlowTuning InitFlowTuning();

// The settings of this process, read before main runs and never changed.
extern const FlowTuning g_flowTuning;

// The largest amount one cell moves down or up in one tick, by speed level 0, 1, 2.
extern const float VerticalMoveCap[3];


// The water speed level, always 0, 1 or 2; the console sets it, the water thread paces its ticks by it.
extern std::atomic<int32_t> g_speedLevel;

// VerticalMoveCap of the present speed level.
float MoveCap();
