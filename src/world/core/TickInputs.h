// The settings one tick runs with: taken once at its start, so a change lands between two ticks.
#pragma once

// The console, the keys and the speed bar change these from the main thread at any time; the passes
// read this copy (WaterCore::tickInputs) and never the settings themselves.
struct TickInputs {
  double timeStep = 1.0;    // time units per tick (the time-lapse factor)
  float moveCap = 1.0f;     // the vertical move cap of the water speed level
  float sourceRate = 0.0f;  // per spring nozzle cell; 0 switches springs off
  float heatRate = 0.0f;    // evaporation per column under sun tiles
  float plantRate = 0.0f;   // uptake per root cell
  float pumpRate = 0.0f;    // the most one pump moves
};
