// The ingredients of the mixed conservation world.
#include "MixedWorld.h"

#include "world/dirt/DirtRecords.h"
#include "world/map/TileKind.h"
#include "world/scenarios/Scenarios.h"

namespace tn::test {
namespace {

// A 480-cell-wide basin released into a valley.
void AddDamBreak(Map& map, WaterCA& ca) {
  BuildScenario(Scenario::DamBreak, map, ca, kMixedTilesWide, kMixedTilesHigh);
}

void AddSprings(Map& map, WaterCA&) {
  map.placeTile(30, kMixedValleyFloor - 8, TileSpring, 0);
  map.placeTile(34, kMixedValleyFloor - 6, TileSpring, 0);
}

void AddPumpAndHose(Map& map, WaterCA&) {
  map.placeTile(22, kMixedValleyFloor - 1, TilePump, 0);
  for (int col = 23; col < 27; ++col) map.placeTile(col, kMixedValleyFloor - 1, TileHoseFirst, 0);
}

// Muddy and organic water in the basin.
void AddDirt(Map&, WaterCA& ca) {
  for (int x = 10; x < 30; x += 3) ca.addDirtFromSource(x, 8 * (kMixedValleyFloor - 4), DirtMud, 0.01, DirtFromErosion);
  ca.addDirtFromSource(12, 8 * (kMixedValleyFloor - 3), DirtOrganic, 0.02, DirtFromConsole);
}

// A sun over the basin and rain clouds over the whole valley.
void AddRainAndSun(Map& map, WaterCA& ca) {
  map.placeTile(8, kMixedValleyFloor - 10, TileSun, 0);
  CoverSkyWithClouds(ca, 120.0);
}

// Midwinter frost: a still lake behind a stone wall at the valley's far end, and snow on the valley floor.
void AddWinter(Map& map, WaterCA& ca) {
  ca.setYearFraction(0.875);
  for (int row = kMixedValleyFloor - 3; row < kMixedValleyFloor; ++row) map.placeTile(35, row, TileStone, 0);
  for (int x = 8 * 36; x < 8 * (kMixedTilesWide - 1); ++x) {
    float above = 0.0f;  // water at rest: each cell 1 + 0.02 x the one above
    for (int y = 8 * (kMixedValleyFloor - 3) + 4; ca.cellKind[y][x] == 0; ++y) {
      above = above == 0.0f ? 1.0f : 1.0f + 0.02f * above;
      PlaceWater(ca, x, y, above);
    }
  }
  const int groundRow = 8 * kMixedValleyFloor - 1;
  for (int x = 8 * 18; x < 8 * 18 + 12; x += 3) ca.snowIce.snowCover.piles[groundRow * ca.width + x] = 0.3;
}

}  // namespace

const MixedIngredient kMixedIngredients[] = {
    {"dam break", AddDamBreak},
    {"springs", AddSprings},
    {"pump and hose", AddPumpAndHose},
    {"dirt", AddDirt},
    {"rain and sun", AddRainAndSun},
    {"winter", AddWinter},
};
const int kMixedIngredientCount = int(sizeof kMixedIngredients / sizeof kMixedIngredients[0]);

void BuildMixedWorld(Map& map, WaterCA& ca) {
  for (const MixedIngredient& ingredient : kMixedIngredients) ingredient.add(map, ca);
  ca.resetWaterBaseline();
}

}  // namespace tn::test
