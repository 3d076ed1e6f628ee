// How a plant looks: its colours, skeleton and crown from the record, the season and the wind, and the
// pure pixel functions that paint it sample by sample (safe to call from several threads at once).
#pragma once

#include <cstdint>


// One shape cell drawn as a branch from its base (at the parent) to its tip.
struct BranchSegment {
  float tipX = 0.0f;
  float tipY = 0.0f;
  float baseX = 0.0f;
  float baseY = 0.0f;
  float width = 0.0f;
  uint8_t part = 0;  // 0 wood, 1 foliage
  uint8_t present = 0;
  uint8_t leafy = 0;
};

// One round piece of a broadleaf or bush crown.
struct LeafBlob {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};

// Positions in cells relative to the top-left corner of the base tile, y downwards; the base row is
// y = cs - 1. Packed colours hold red in the top byte and alpha in the lowest.
struct PlantAppearance {
  static constexpr int MaxSegments = 36;  // the shape cells of a plant
  static constexpr int GridColumns = 9;   // the occupancy grid of a plant
  static constexpr int GridRows = 13;
  static constexpr int MaxBlobs = 3 * MaxSegments + 1;

  int32_t x = 0;
  int32_t y = 0;
  uint32_t positionHash = 0;
  uint32_t genome = 0;
  int32_t group = 0;
  int32_t species = 0;
  int32_t sizeClass = 0;
  int32_t layer = 0;
  uint8_t woody = 0;
  uint8_t deadWood = 0;
  uint8_t isSeed = 0;
  uint8_t fromSeedTile = 0;
  float health = 0.0f;
  float foliage = 0.0f;
  float senescence = 0.0f;
  float decay = 0.0f;
  float grown = 0.0f;
  float maturity = 0.0f;
  float swayAmplitude = 0.0f;
  float height = 0.0f;
  uint8_t winter = 0;
  float yearPhase = 0.0f;
  int32_t bloomStage = 0;  // 0 none, 1 blossom, 2 fruit
  int32_t leafColour[3] = {};
  int32_t barkColour[3] = {};
  uint32_t blossomColour = 0;
  uint32_t fruitColour = 0;
  float trunkLength = 0.0f;
  float trunkSpan = 0.0f;
  float crownScale = 0.0f;
  float trunkBend = 0.0f;
  float crownCentreX = 0.0f;
  float crownCentreY = 0.0f;
  float crownRadius = 1.0f;
  float trunkTop = 0.0f;
  int32_t segmentCount = 0;
  int32_t blobCount = 0;
  BranchSegment segments[MaxSegments];
  LeafBlob blobs[MaxBlobs];
  uint8_t grid[GridColumns * GridRows] = {};

  // The key of the picture cache: everything that changes the picture, not the place, sway or height.
  uint64_t signature() const;

  // Colour of one sample, 0 where transparent. (x, y) in samples: d rows per cell down, d x e columns
  // per cell across, relative to the top-left corner of the base tile.
  uint32_t pixel(int32_t x, int32_t y, int cs, int d, int e) const;
  uint32_t crownPixel(double vx, double vy, double hgt, uint32_t fineHash, int32_t y, double jitter, double edgeFade,
                      int cs, int d) const;
  // The needle crown of spruce, fir and pine.
  uint32_t branchPixel(double vx, double vy, double hgt, uint32_t fineHash, int32_t y, double jitter, double edgeFade,
                       int cs, double n, bool leafGate, double th, int d) const;

  // Sideways offset of the trunk at height h above the base row.
  double trunkWave(double h) const;
};

// Colour of the fruit of a genome and of its flying seeds.
uint32_t FruitColour(uint32_t genome);

// Smooth value noise 0..1 on the integer lattice of a seed.
double SeededValueNoise(double x, double y, uint32_t seed);

// (r, g, b) x s, each truncated and clamped to 0..255, alpha 255.
uint32_t ScaleRgb(int32_t r, int32_t g, int32_t b, double s);
