// The simulation object itself: the global, the locked entry and the slots that only pass on.
#include "simulation/Simulation.h"

#include <functional>

// Defines the one world object and the pointer that reaches it as a CA, then answers a group of
// interface slots. Each forwarding slot is a single call into the part that holds the data: the
// core, weather, soil, snow and ice, or plants. Clock values are read from the core's clocks, but
// changes to them go through the core itself. Only execute takes the simulation lock here; the
// forwarding slots add none of their own.
Simulation g_simulation;
CA* g_ca = &g_simulation;

// Holds the lock until fn has returned. An empty fn throws while the guard is alive, so unwinding
// releases the lock; an exception out of fn leaves the same way.
void Simulation::execute(const Command& fn) {
  SimulationLockGuard guard(core.lock());
  if (!fn) throw std::bad_function_call();
  fn();
}

float Simulation::mass(int column, int row) { return core.mass(column, row); }

uint32_t Simulation::cloudLayerValue(int x, int y) { return weather.clouds().frontPixel(x, y); }

void Simulation::takeSoundEmitters(std::vector<SoundEmitter>& list) { weather.takeSoundEmitters(list); }

void Simulation::takeEvents(std::vector<SeedTileEvent>& list) { plants.takeEvents(list); }

void Simulation::setTemperatureView(bool on) { core.setTemperatureView(on); }

bool Simulation::temperatureViewOn() { return core.temperatures().viewOn(); }

bool Simulation::fetchPumps(std::vector<PumpHoseView>& list, int& version) { return core.pumps().fetchView(list, version); }

bool Simulation::fetchSoilView(std::vector<SoilTileView>& list, int& version) { return soil.fetchView(list, version); }

bool Simulation::fetchSnow(std::vector<SnowPileView>& list, int& version) { return snowIce.fetchSnow(list, version); }

bool Simulation::fetchDirtOverlay(std::vector<DirtOverlayCell>& list, int& version) {
  return core.dirtOverlay().fetch(list, version);
}

bool Simulation::fetchTemperatureView(std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes, int& version) {
  return core.temperatures().fetchView(chunks, bytes, version);
}

std::string Simulation::temperatureCommand(const Words& words) { return core.temperatureCommand(words); }

bool Simulation::yearFraction(double& out) { return core.clocks().yearFraction(out); }

bool Simulation::year(int& out) { return core.clocks().year(out); }

void Simulation::setYearFraction(double fraction) { core.setYearFraction(fraction); }

bool Simulation::totalTime(double& out) { return core.clocks().totalTime(out); }

void Simulation::setTimeOfDay(double fraction) { core.setTimeOfDay(fraction); }

bool Simulation::timeStep(double& out) { return core.clocks().timeStep(out); }

void Simulation::setTimeStep(double step) { core.setTimeStep(step); }
