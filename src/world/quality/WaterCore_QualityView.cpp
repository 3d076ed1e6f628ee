// The water temperature coming back into the simulation: the records read from the blob.
#include "world/core/WaterCore.h"

bool WaterCore::loadTemperatureState(BlobReader& in) { return temperatureStore.load(in); }
