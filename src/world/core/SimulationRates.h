// The rates the console sets between two ticks (console "source", "heat", "plant", "pump"), in one place.
#pragma once

// Global because the console sets them between ticks; the tick copies them at its start (TickInputs).
// The water spring nozzles get per tick (console "source"); 0 switches springs off.
extern float g_sourceRate;
// Evaporation per column and tick under sun tiles (console "heat", 0.001..0.5).
extern float g_heatRate;
// Water uptake per root cell and tick (console "plant", 0.001..0.5).
extern float g_plantRate;
// The most water one pump moves per tick, scaled by its ends' weights (console "pump", 0.01 to 5).
extern float g_pumpRate;
