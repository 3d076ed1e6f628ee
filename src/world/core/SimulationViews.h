// Plain records the simulation hands to other threads through the CA interface.
#pragma once

#include <cstdint>
#include <utility>

// A used-up seed tile (tile column, tile row); the engine clears the seed there.
using SeedTileEvent = std::pair<int32_t, int32_t>;

// Where a drop landed with water, for the ambient sound.
struct SoundEmitter {
  int32_t x = 0;  // cell
  int32_t y = 0;
  float amount = 0.0f;     // water the drop gave
  uint8_t stream = 0;      // the drop was a stream of water
  uint8_t wetLanding = 0;  // 1 when the landing record carries a water row
  uint8_t unused[2] = {0, 0};
};

// One live falling drop as the renderer draws it.
struct FallingDropView {
  float x = 0.0f;  // cells, y grows downwards
  float y = 0.0f;
  float vx = 0.0f;  // cells a tick
  float vy = 0.0f;
  uint8_t splash = 0;
  uint8_t stream = 0;
  uint8_t hanging = 0;
  uint8_t snow = 0;
  float startRow = -1e9f;  // for a stream drop the row where it left the water
};

// One hose piece of the pump view.
struct PumpHoseView {
  int32_t x = 0;  // tile
  int32_t y = 0;
  int32_t distance = 0;   // along the hose from the pump, 1 for the first piece
  int32_t entrySide = 0;  // HoseMask bit of the side the water enters through
  int32_t mask = 0;       // HoseMask: 1 up, 2 right, 4 down, 8 left
  uint8_t carrying = 0;   // water parcels travel in a hose feeding this piece
};
using HosePieceView = PumpHoseView;

// One moist earth tile of the soil view.
struct SoilTileView {
  int32_t tileX = 0;
  int32_t tileY = 0;
  uint64_t solidMask = 0;  // bit row x 8 + column
  int32_t wetness = 0;     // 1..8
};

// One snow pile.
struct SnowPileView {
  int32_t column = 0;
  int32_t row = 0;  // lowest cell of the pile
  float height = 0.0f;  // cells
};

// One cell of the dirt overlay.
struct DirtOverlayCell {
  int32_t column = 0;
  int32_t row = 0;
  uint8_t mud = 0;
  uint8_t organic = 0;
  uint8_t deposit = 0;
  uint8_t dry = 0;
  uint8_t algae = 0;
};

// One plant on the minimap.
struct PlantMarkView {
  int32_t tileColumn = 0;
  int32_t bottomRow = 0;
  int32_t heightTiles = 0;
  uint8_t dead = 0;
};

// Tick timing: running averages in milliseconds.
struct PhaseTimes {
  static constexpr int PhaseCount = 7;
  double interval = 0.0;  // between the starts of two ticks
  double tick = 0.0;      // from taking the lock to the end of the border phase
  const char* names[PhaseCount] = {};
  double times[PhaseCount] = {};
};
