// The simulation's grids as the weather's passes see them: the shared adapter plus the chunk marks.
#pragma once

#include "ecology/weather/WeatherCells.h"
#include "world/core/SimCells.h"

namespace tn {

class SimWeatherCells : public SimCells {
 public:
  explicit SimWeatherCells(WaterCore& ca) : SimCells(ca), ca_(ca) {}

  bool chunkMarked(int x, int y) const {
    return ca_.cellInGrid(x, y) && ca_.chunkActive[size_t(ca_.chunkIndexOfCell(x, y))] != 0;
  }

 private:
  WaterCore& ca_;
};

static_assert(WeatherCellAccess<SimWeatherCells>);

}  // namespace tn
