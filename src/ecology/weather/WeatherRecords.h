// Records of the weather in the world: falling drops and their landings, snow piles and ice.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Water on its way down: raindrop, snowflake, drip, forming droplet or splash particle.
struct FallingDrop {
  double x = 0.0;   // cell columns
  double y = 0.0;   // cell rows, growing downwards
  double vx = 0.0;  // cells a tick
  double vy = 0.0;
  double water = 0.0;
  int32_t life = 0;  // -1 marks a drop that is gone
  uint8_t splash = 0;
  uint8_t drip = 0;
  uint8_t forming = 0;
  uint8_t snow = 0;
  double originRow = -1e9;  // the row a drip left
  double dirt[4] = {};      // by DirtLayer
  float temperature = -1000.0f;  // -1000 = unset
};

// What the first look at a drop left of its tick: all of it (not a raindrop or drip), nothing (it fell
// freely), or the sub-steps (its speed is updated).
enum class DropLook : uint8_t { WholeTick, Done, SubSteps };

// Where a drop of the drop list came down in this tick.
struct DropLanding {
  int32_t drop = 0;  // index into the drop list
  int32_t x = 0;
  int32_t y = 0;
  int32_t waterRow = -1;  // the not-full water cell below that the drop struck, -1 none
};

// Snow piles, one per cell at most, keyed row x grid width + column.
struct SnowCover {
  struct MeltRequest {
    int32_t key = 0;
    double amount = 0.0;
  };
  std::map<int32_t, double> piles;
  std::vector<MeltRequest> meltRequests;
  std::vector<int32_t> columnHeads;
  std::vector<int32_t> nextLinks;
  std::vector<int32_t> indexedKeys;
  std::vector<int32_t> usedColumns;
  uint8_t changed = 1;
};

// Frozen cells, keyed row x grid width + column; every key has cell kind 2 in the map.
struct IceCover {
  std::map<int32_t, double> ice;
  std::vector<int32_t> freezeRequests;
  std::vector<int32_t> meltRequests;
  std::vector<int32_t> riseRequests;
  std::vector<int32_t> deepSinkRequests;
  std::vector<int32_t> shallowSinkRequests;
  std::vector<int32_t> sunlitTopRow;
  std::vector<int32_t> sunlitBottomRow;
};
