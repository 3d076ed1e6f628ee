// The shared fake world with the chunk marks the weather's passes ask for: a sleeping cell's chunk is
// not marked.
#pragma once

#include "FakeCells.h"
#include "ecology/weather/WeatherCells.h"

namespace tn::test {

struct FakeWeatherCells : FakeCells {
  using FakeCells::FakeCells;
  bool chunkMarked(int x, int y) const { return inside(x, y) && !sleeping.count({x, y}); }
};

static_assert(WeatherCellAccess<FakeWeatherCells>);

}  // namespace tn::test
