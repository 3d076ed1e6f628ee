// A small map with its own simulation object, sized to it, for the core tests.
#pragma once

#include <future>
#include <memory>

#include "Map.h"
#include "WaterCA.h"

struct CoreWorld {
  CoreWorld(int tilesWide, int tilesHigh) : map(std::make_unique<Map>()), ca(std::make_unique<WaterCA>()) {
    map->resize(tilesWide, tilesHigh);
    ca->allocate(*map);
  }
  std::unique_ptr<Map> map;
  std::unique_ptr<WaterCA> ca;
};

// Whether another thread could take the simulation mutex right now.
inline bool SimulationLockIsFree(WaterCA& ca) {
  return std::async(std::launch::async, [&ca] {
           if (!ca.simLock.mutex.try_lock()) return false;
           ca.simLock.mutex.unlock();
           return true;
         }).get();
}
