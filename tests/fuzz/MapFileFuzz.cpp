// Fuzz target for a whole map file read through Simulation::loadMap: any bytes must load or fail cleanly.
// Slower than the blob target: every input is written to a file and read into a full-size world.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "world/map/Map.h"
#include "simulation/Simulation.h"

namespace {

// A world of the size every map file has.
struct MapWorld {
  MapWorld() : path("/tmp/tarnvel-fuzz-" + std::to_string(::getpid()) + ".map") {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca.allocate(map);
  }
  ~MapWorld() { std::remove(path.c_str()); }
  Map map;
  Simulation ca;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MapWorld whole;
  if (std::FILE* file = std::fopen(whole.path.c_str(), "wb")) {
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written) whole.ca.loadMap(whole.path);
  }
  return 0;
}
