// Per-chunk records of the water quality: the temperature block, the step parameters, oxygen and demand maps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <vector>

// Water temperature of one 16 x 16-cell chunk in degrees Celsius; -1000 = unset.
struct TemperatureChunk {
  static constexpr float Unset = -1000.0f;
  static constexpr uint8_t NoDepth = 255;
  float temperature[256];
  // Depth index of each column's bottom cell at the chunk's last step; NoDepth for none.
  uint8_t depth[16];
  TemperatureChunk() {
    for (float& t : temperature) t = Unset;
    for (uint8_t& d : depth) d = NoDepth;
  }
};

// What the temperature pass hands to every chunk step of one tick.
struct TemperatureStepParams {
  float airTemperature = 0.0f;
  float airFactor = 0.0f;
  float iceFactor = 0.0f;
  float groundFactor = 0.0f;
  float groundTemperature = 0.0f;
  float subStepDays = 0.0f;
  int32_t subStepCount = 1;
  const float* depthConductivity = nullptr;  // 256 entries
  const float* sunHeating = nullptr;         // 256 entries
};

// Oxygen use and production the biology pass records per chunk for the oxygen pass that follows it.
struct OxygenDemand {
  double decayed = 0.0;  // organic matter decayed in wet cells
  double grown = 0.0;    // nutrient turned into algae
  double algae = 0.0;    // algae present after the pass
};

// Chunk index -> value; a chunk without an entry reads its default. Entries come and go every tenth
// tick, so the world's maps take their nodes from a pool of their own rather than from the heap.
using OxygenMap = std::pmr::unordered_map<int32_t, double>;
using OxygenDemandMap = std::pmr::unordered_map<int32_t, OxygenDemand>;

class WaterCore;

// The biology's regrowth of the plankton the fish left, handed to the animals, who own the levels
// (per chunk, 1 = untouched) and ask it for each of their chunks in their map's order.
class PlanktonGrowth {
 public:
  PlanktonGrowth(WaterCore& core, double regrowth) : core_(core), regrowth_(regrowth) {}
  // The chunk's new level: it rises as far as the chunk's nutrient allows, and the nutrient it eats
  // is taken from the cells and booked. No value for a chunk without dirt (its level stays).
  std::optional<double> next(int32_t chunk, double level);
  bool asked() const { return asked_; }
  double eaten() const { return eaten_; }

 private:
  WaterCore& core_;
  double regrowth_;
  double eaten_ = 0.0;
  bool asked_ = false;
};

// A live fish as the oxygen pass sees it: the chunk it swims in and how much it breathes (its water need).
struct FishBreath {
  int32_t chunk = 0;
  double weight = 0.0;
};

// What the water biology needs of the land and the fish, handed in for each pass.
struct BiologySurroundings {
  const std::vector<int32_t>& soilIndex;  // per map tile: its soil tile, or -1 without soil
  // Settled nutrient goes into the earth of a map tile (the soil books it), in the books' order.
  std::function<void(int32_t tile, double amount)> toEarth;
  std::function<void(PlanktonGrowth&)> regrowPlankton;  // the animals' levels regrow from the water's nutrient
  const std::vector<FishBreath>& fish;    // in the animals' order
};
