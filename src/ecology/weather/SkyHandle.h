// What other folders' passes may do to the weather: let a drop start falling, draw its generator.
#pragma once

#include <vector>

#include "ecology/weather/WeatherRecords.h"
#include "world/core/XorShift32.h"

namespace tn {

// Handed out by WeatherState::sky() for the ice, soil drips and leaf fall. The drops join the end of
// the drop list and the draws come from the cloud layer's generator, both in the order of the calls.
class SkyHandle {
 public:
  SkyHandle(std::vector<FallingDrop>& drops, XorShift32& random) : drops_(&drops), random_(&random) {}

  void dropFalls(const FallingDrop& drop) { drops_->push_back(drop); }
  double uniform() { return random_->uniform(); }

 private:
  std::vector<FallingDrop>* drops_;
  XorShift32* random_;
};

}  // namespace tn
