// What the falling and landing drops need of the rest of the simulation: the snow piles flakes join or
// settle on, the soil that rain washes mud off, and the temperature drops arrive with.
#pragma once

#include <cmath>

#include "simulation/Simulation.h"

namespace tn {

class SimWeatherGround {
 public:
  explicit SimWeatherGround(Simulation& ca) : ca_(ca) {}

  // The pile of the column whose drawn height reaches row y, or -1 (by the column index, rebuilt at the
  // start of each precipitation pass).
  int32_t pileAt(int x, int y) const { return ca_.snowPileAt(x, y); }
  double pileTop(int32_t key) const {
    return double(key / ca_.core.gridWidth()) + 1.5 - 4.0 * ca_.snowIce.snow().piles.at(key);
  }
  void join(int32_t key, double water) { ca_.snowIce.settleFlake(key, water); }
  void settle(int x, int y, double water) { ca_.snowIce.settleFlake(y * ca_.core.gridWidth() + x, water); }

  void erode(int x, int row, double water, bool drip, double speed) { ca_.rainErosion(x, row, water, drip, speed); }
  float dropTemperature(const FallingDrop& drop) const { return ca_.cloudRainTemperature(drop); }

 private:
  Simulation& ca_;
};

}  // namespace tn
