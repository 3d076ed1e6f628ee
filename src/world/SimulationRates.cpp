// Start values of the weather and plant rates.
#include "world/SimulationRates.h"

float g_heatRate = 0.05f;
float g_plantRate = 0.01f;
