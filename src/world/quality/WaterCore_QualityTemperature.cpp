// Water temperature: the cold test of fish and the entry of the temperature pass.
#include "world/core/WaterCore.h"
#include "world/quality/WaterTemperature.h"

using namespace tn;

bool WaterCore::isTooColdForFish(int x, int y) const {
  const bool fallback = clockStore.season().vegetationActivity() < 0.1 || clockStore.season().airTemperature() < 2.0;
  if (!cellInGrid(x, y) || !isSwimmable(x, y)) return fallback;
  for (int climbed = 0; y > 0 && climbed < 256 && isSwimmable(x, y - 1); ++climbed) --y;
  const float t = temperatureStore.cell(x, y);
  return IsSetTemperature(t) ? t < 4.0f : fallback;
}

double WaterCore::temperatureTick() { return temperaturePass.run(*this, scheduler); }
