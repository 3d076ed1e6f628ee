// Springs: their two nozzle cells and how much water one nozzle takes from the reservoir in a tick.
#pragma once

#include <cstdint>

#include "world/PumpOutflow.h"

namespace tn {

// Springs enter their water at this temperature (degrees Celsius).
inline constexpr float kSpringTemperature = 8.0f;

// The nozzle cells of the spring on tile (tileX, tileY): the two bottom-middle cells, left first.
HoseOutflowCells SpringNozzleCells(int32_t tileX, int32_t tileY);

// The mass of a nozzle cell holding `mass` after one feeding at `rate` with `available` water left in
// the reservoir: filled by the rate, at most to 1.0, and by no more than the reservoir holds.
float SpringFedMass(float mass, float rate, double available);

}  // namespace tn
