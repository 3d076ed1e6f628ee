// Start values of the weather and plant rates.
#include "world/core/SimulationRates.h"

float g_heatRate = 0.05f;
float g_plantRate = 0.01f;
