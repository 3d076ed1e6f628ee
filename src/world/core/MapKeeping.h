// What the program's start and end ask of the simulation besides CA: the guard of the exit save, the
// save under a held lock and the lock itself.
#pragma once

#include <string>

#include "world/map/MapFile.h"

class SimulationLock;

class MapKeeping {
 public:
  // Whether the last load found a blob or map it could not read whole (the world then stands empty),
  // and why.
  virtual bool lastStateLoadFailed() const = 0;
  virtual const std::string& lastStateLoadProblem() const = 0;
  // saveMap for a caller that holds the lock, or whose holder touches no world state meanwhile.
  virtual MapFileWrite saveMapHeld(const std::string& path) = 0;
  virtual SimulationLock& simulationLock() = 0;

 protected:
  MapKeeping() = default;
  ~MapKeeping() = default;
  MapKeeping(const MapKeeping&) = delete;
  MapKeeping& operator=(const MapKeeping&) = delete;
};
