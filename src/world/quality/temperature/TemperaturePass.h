// The water temperature's pass of a tick: the stepped chunks in bands of chunk columns, the sun tiles'
// warming and the view; it owns the bands and the sun's heating table it works with.
#pragma once

#include <cstdint>
#include <vector>

#include "world/quality/WaterTemperature.h"

class WaterCore;

namespace tn {

class TickScheduler;

class TemperaturePass {
 public:
  // Every 20th chunk of this tick steps, then the sun tiles warm the water below them; returns the
  // moving average of the pass's duration in ms.
  double run(WaterCore& core, TickScheduler& scheduler);
  // One step of one chunk: flow, turbulent mixing, sun, air, ice and ground, and convection.
  static void stepChunk(WaterCore& core, int chunk, const TemperatureStepParams& params);
  // The moving average of the pass's duration (ms).
  double averageMs() const { return averageMs_; }

 private:
  // The chunk columns where the bands of this tick's steps start, and the end.
  void planBands(const WaterCore& core, TickScheduler& scheduler, int firstStepped);

  std::vector<int32_t> bands_;
  std::vector<int32_t> stepsPerColumn_;  // chunks stepped in this tick per chunk column
  float sunHeatingTable_[256] = {};
  double averageMs_ = 0.0;
};

}  // namespace tn
