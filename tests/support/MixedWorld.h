// The mixed conservation world: one small world with an ingredient of every subsystem, run long and
// saved and loaded, where the water and dirt balances must stay closed. A subsystem joins by adding its
// ingredient to kMixedIngredients; the golden hash of the saved state then changes once, on purpose.
#pragma once

#include "simulation/Simulation.h"
#include "world/map/Map.h"

namespace tn::test {

struct MixedIngredient {
  const char* name;
  void (*add)(Map& map, Simulation& ca);
};

// Tile size of the mixed world and the row its valley floor lies on.
inline constexpr int kMixedTilesWide = 40;
inline constexpr int kMixedTilesHigh = 24;
inline constexpr int kMixedValleyFloor = kMixedTilesHigh - 2;

// The ingredients, in the order they are added.
extern const MixedIngredient kMixedIngredients[];
extern const int kMixedIngredientCount;

// Builds the world from every ingredient and starts the balances from it.
void BuildMixedWorld(Map& map, Simulation& ca);

}  // namespace tn::test
