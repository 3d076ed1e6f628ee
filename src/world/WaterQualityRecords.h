// Per-chunk records of the water quality: the temperature block and the oxygen and demand maps.
#pragma once

#include <cstdint>
#include <unordered_map>

// Water temperature of one 16 x 16-cell chunk in degrees Celsius; -1000 = unset.
struct TemperatureChunk {
  static constexpr float Unset = -1000.0f;
  float temperature[256];
  TemperatureChunk() {
    for (float& t : temperature) t = Unset;
  }
};

// Chunk index -> value; a chunk without an entry reads its default.
using OxygenMap = std::unordered_map<int32_t, double>;
