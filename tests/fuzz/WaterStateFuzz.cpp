// Fuzz target for the map file and the water-state blob: any bytes must load or fail cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/map/Map.h"
#include "world/core/WaterCA.h"

namespace {

// A small world for the bytes read as a blob (5 x 3 tiles: edge chunks of both sizes).
struct SmallWorld {
  SmallWorld() {
    map.resize(5, 3);
    ca.allocate(map);
  }
  Map map;
  WaterCA ca;
};

// A world of the size every map file has, for the bytes read as a whole map file.
struct MapWorld {
  MapWorld() : path("/tmp/tarnvel-fuzz-" + std::to_string(::getpid()) + ".map") {
    map.resize(Map::DefaultWidth, Map::DefaultHeight);
    ca.allocate(map);
  }
  ~MapWorld() { std::remove(path.c_str()); }
  Map map;
  WaterCA ca;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SmallWorld small;
  const std::vector<uint8_t> bytes(data, data + size);
  // A blob the reader took must write back to a blob it takes again.
  if (small.ca.loadState(bytes)) {
    std::vector<uint8_t> again;
    small.ca.saveState(again);
    if (!small.ca.loadState(again)) __builtin_trap();
  }

  static MapWorld whole;
  if (std::FILE* file = std::fopen(whole.path.c_str(), "wb")) {
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written) whole.ca.loadMap(whole.path);
  }
  return 0;
}
