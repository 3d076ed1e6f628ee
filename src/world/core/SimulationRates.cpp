// Start values of the rates the console sets.
#include "world/core/SimulationRates.h"

float g_sourceRate = 0.25f;
float g_heatRate = 0.05f;
float g_plantRate = 0.01f;
float g_pumpRate = 0.5f;
