// Oxygen of the water relative to saturation: the saturation curve and the per-chunk level arithmetic.
#pragma once

#include "world/quality/WaterQualityRecords.h"

namespace tn {

// Oxygen the water holds at temperature t relative to 20 degrees (1 there), from 14.6, 11.3, 9.1, 7.6 and
// 6.4 mg per litre at 0, 10, 20, 30 and 40 degrees, linear in between and flat outside.
double OxygenSaturationFactor(double t);

// What a chunk holds and needs at one oxygen pass.
struct OxygenChunkState {
  double level = 1.0;          // before the pass; 1 without an entry
  double water = 0.0;          // open wet cells
  int surfaceCells = 0;        // of those, under open dry cells or in the grid's top row
  OxygenDemand demand;         // from the biology pass
  double fishWeight = 0.0;
  double temperature = 20.0;   // mean water temperature, or the air
};

// The new level after use, production and exchange with the air over `days`, clamped to 0..2.
double UpdatedOxygenLevel(const OxygenChunkState& chunk, double days);

// The oxygen that moves from P to Q across n wet cell pairs of their shared edge.
double OxygenExchange(double waterP, double waterQ, int pairs, double days, double levelP, double levelQ);

// A level this close to saturation is not kept.
bool IsOxygenSaturated(double level);

// A chunk's level: 1 (saturation) without an entry.
inline double OxygenLevelOf(const OxygenMap& levels, int32_t chunk) {
  const auto found = levels.find(chunk);
  return found == levels.end() ? 1.0 : found->second;
}

}  // namespace tn
