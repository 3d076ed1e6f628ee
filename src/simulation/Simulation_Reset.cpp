// Sizing the world to the map, releasing it, and the two resets (whole world, water only): the core and
// every subsystem reset and drain themselves, the root keeps the order.
#include <stdexcept>

#include "simulation/Simulation.h"
#include "world/map/Map.h"

void Simulation::allocate() {
  if (g_world == nullptr) throw std::logic_error("Simulation::allocate needs the map");
  allocate(*g_world);
}

void Simulation::allocate(Map& map) {
  core.allocate(map);
  weather.resize(map.width);
  soil.resize(map.width, map.height);
  static_cast<CA*>(this)->clear();
}

void Simulation::freeGrids() {
  core.freeGrids();
  weather.release();
}

void Simulation::clear() {
  SimulationLockGuard guard(core.lock());
  resetAll();
}

void Simulation::resetAll() {
  core.resetAll();
  weather.reset();
  plants.reset();
  fungi.reset();
  animals.reset();
  soil.reset();
  snowIce.resetSnow();
  clearIce();
  plants.clearSeedVariants();
}

void Simulation::resetWater(bool everything) {
  SimulationLockGuard guard(core.lock());

  core.removeDirtOfReset(dirtTotals(), everything);
  if (everything) soil.clearEarthNutrient();

  // Every store adds what it held, in this order, before the sum goes to the reservoir at once.
  double water = 0.0;
  core.drainCells(water);
  weather.drainDrops(water);
  snowIce.drain(water, [this](int32_t key) { core.thawCell(key); });
  if (everything) {
    weather.drainAir(water);
    soil.drainMoisture(water);
    core.drainHoses(water);
    plants.drain(water);
    fungi.drain(water);
    animals.drain(water);
    core.clearOxygen();
  }

  core.forgetMapEdit();
  core.addToReservoir(water);
}
