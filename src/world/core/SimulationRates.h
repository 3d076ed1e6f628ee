// Rates of the weather and plant passes that the console sets between two ticks.
#pragma once

// Evaporation per column and tick under sun tiles (console "heat", 0.001..0.5).
extern float g_heatRate;
// Water uptake per root cell and tick (console "plant", 0.001..0.5).
extern float g_plantRate;
