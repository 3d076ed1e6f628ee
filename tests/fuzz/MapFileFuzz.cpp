// Fuzz target for a whole map file read through Simulation::loadMap: any bytes must load or fail cleanly,
// and a map read whole saves and reads whole again, with the same tiles and the same water state.
// Slower than the blob target: every input is written to a file and read into a full-size world.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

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

// What a round trip through the map file must keep.
struct MapPicture {
  explicit MapPicture(MapWorld& world) : layers(world.map.layers) { world.ca.saveState(state); }
  bool operator==(const MapPicture&) const = default;
  std::array<std::vector<uint16_t>, Map::LayerCount> layers;
  std::vector<uint8_t> state;
};

void FailRoundTrip(const char* what) {
  std::fprintf(stderr, "map file round trip: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MapWorld whole;
  if (std::FILE* file = std::fopen(whole.path.c_str(), "wb")) {
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written && whole.ca.loadMap(whole.path).whole()) {
      const MapPicture read(whole);
      if (!whole.ca.saveMap(whole.path)) FailRoundTrip("the map read whole is not saved");
      if (!whole.ca.loadMap(whole.path).whole()) FailRoundTrip("the saved map is not read whole");
      if (!(MapPicture(whole) == read)) FailRoundTrip("tiles or water state changed");
    }
  }
  return 0;
}
