// The branch shapes of the plants: shape cells per species and size class, their parent links, the size
// class by position and the foliage of the seasons.
#pragma once

#include <cstdint>

struct PlantShapeCell {
  int32_t dx;  // tiles, -3..3
  int32_t dy;  // tiles, -10..0, up is negative
  int32_t part;  // 0 wood, 1 foliage
  double threshold;  // grown fraction at which the cell is added
};

struct PlantShapeList {
  int32_t count;
  PlantShapeCell cells[36];
};

enum PlantShapePart : int32_t { PlantWood = 0, PlantFoliage = 1 };

inline constexpr int PlantSizeClassCount = 3;

// 27 lists, index species x 3 + size class; maple uses the lists of beech.
extern const PlantShapeList PlantShapeTable[9 * PlantSizeClassCount];

// The list of that species (clamped to 0..8) and size class (clamped to 0..2).
const PlantShapeList& PlantShapeOf(int species, int sizeClass);

// Per cell of that list the index of its parent cell, or -1 when it grows from the base.
const int32_t* PlantShapeLinks(int species, int sizeClass);

// 0 small, 1 medium, 2 large, from the base tile alone.
int PlantSizeClass(int32_t tileX, int32_t tileY);

// How much leaf a plant of that group carries at the year fraction, 0..1.
double FoliageFactor(int32_t group, double yearFraction);
