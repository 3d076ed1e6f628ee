// Water temperature arithmetic shared by the temperature pass, its chunk step, the view and the command.
#pragma once

#include <cstdint>

#include "world/quality/WaterQualityRecords.h"
#include "world/core/TimeUnits.h"

namespace tn {

inline constexpr float kUnsetTemperature = TemperatureChunk::Unset;
inline constexpr float kMaxWaterTemperature = 40.0f;
inline constexpr float kSpringTemperature = 8.0f;
// A chunk is stepped once every this many ticks.
inline constexpr int kTemperatureStepSpacing = 20;

// Every test compares with the unset marker exactly.
inline bool IsSetTemperature(float t) { return t != kUnsetTemperature; }

// The temperature of a cell at mass massBefore after inflow of water at inflowTemperature (both set or
// not, inflow > 0): an unset or dry cell takes the inflow's temperature, else the mass-weighted mean.
float MixedTemperature(float current, double massBefore, double inflow, float inflowTemperature);

// Conductivity by depth index: 648 at the surface, halving its excess over 48 every 8 steps. Built once.
const float* DepthConductivityTable();

// Sun heating by depth index: heat x 2^(-i/4) for the top 64 depths, 0 below. The temperature pass
// fills it every tick; the 64 factors are worked out once.
void FillSunHeatingTable(float table[256], float surfaceHeat);

// The step parameters of one tick; b (days between two steps of a chunk) follows from the time step.
TemperatureStepParams MakeTemperatureStepParams(double timeStep, double airTemperature, double groundTemperature,
                                                const float* sunHeating);

// The days between two steps of one chunk at this time step.
inline double TemperatureStepDays(double timeStep) { return timeStep * kTemperatureStepSpacing / DayUnits; }

// Water nearer to 4 degrees is denser: the pair is stably layered when the lower water is denser.
// For a float, or for vectors of floats lane by lane.
template <class T>
inline auto IsStablyLayered(T upper, T lower) {
  const T du = upper - 4.0f;
  const T dl = lower - 4.0f;
  return du * du - dl * dl > 0.01f;
}

// The view byte of a cell: 255 unset, else the temperature clamped to 0..40 in steps of 1/6 degree.
uint8_t TemperatureViewByte(float t);

// The temperature of a landing drop: 0 for snow, its own when set, else the air clamped to 0..40.
float RainTemperature(bool snow, float dropTemperature, double airTemperature);
float ClampedAirTemperature(double airTemperature);

}  // namespace tn
