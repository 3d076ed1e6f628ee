// The scenario worlds: landscapes drawn from smooth curves, water placed from the reservoir.
#include "simulation/scenarios/Scenarios.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/map/TileKind.h"
#include "simulation/scenarios/ScenariosLandscape.h"
#include "world/state/WaterStatistics.h"

namespace tn {

namespace {

// Both ranges exclude their end and are clipped to the map, so callers may pass bounds beyond its
// edges; columns 0 to 1 mean column 0 alone.
void FillTiles(Map& map, int col0, int col1, int row0, int row1, uint16_t kind) {
  for (int row = std::max(row0, 0); row < std::min(row1, map.height); ++row)
    for (int col = std::max(col0, 0); col < std::min(col1, map.width); ++col) map.putTile(col, row, kind, 0);
}

// Water in the open cells of a block of cells, 1.0 each.
void FillWater(Simulation& ca, int x0, int x1, int y0, int y1) {
  // Closed cells are skipped by their kind, so the cell masks must be rebuilt from the drawn tiles
  // before water is placed.
  for (int y = std::max(y0, 0); y < std::min(y1, ca.core.gridHeight()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, ca.core.gridWidth()); ++x)
      if (ca.core.kinds()[y][x] == 0) ca.core.placeWater(x, y, 1.0f);
}

}  // namespace

void FillStillWater(Simulation& ca, int x0, int x1, int level) {
  for (int x = std::max(x0, 0); x < std::min(x1, ca.core.gridWidth()); ++x) {
    float above = 0.0f;
    // Each column is filled down to its first closed cell. If the cell at the start row is closed
    // already, the column stays dry, even if there is a cave below.
    for (int y = std::max(level, 0); y < ca.core.gridHeight() && ca.core.kinds()[y][x] == 0; ++y) {
      // A value of 0 in above marks the top cell. The masses run 1, then 1 + 0.02 x 1 = 1.02, then
      // 1 + 0.02 x 1.02 = 1.0204, and hardly grow further down.
      const float mass = above == 0.0f ? 1.0f : 1.0f + 0.02f * above;
      ca.core.placeWater(x, y, mass);
      above = mass;
    }
  }
}

namespace {

// Gives the surface as a tile row, counted from the top, so a smaller number is higher ground. For
// 150 rows the base is row 90, and the two waves move it by up to 12 and 4.5 rows. It depends on
// its arguments alone, so digging and filling the ponds find the same surface again.
int RollingSurface(int col, int tilesHigh) {
  const double base = 0.6 * tilesHigh;
  using std::numbers::pi;
  const double hills = 0.08 * tilesHigh * std::sin(2.0 * pi * col / 97.0) + 0.03 * tilesHigh * std::sin(2.0 * pi * col / 23.0);
  return int(std::lround(base + hills));
}

void BuildIdle(Map& map) {
  for (int col = 0; col < map.width; ++col) GroundColumn(map, col, RollingSurface(col, map.height));
}

// Ponds for the meadow: every 40 tile columns the top tile of four columns is dug out, the rims are
// raised to the pond's surface so nothing spills, and the dip is filled with still water.
void DigMeadowPonds(Map& map) {
  // The bound keeps the right rim, column left + 4, inside the map. FillMeadowPonds repeats this
  // loop and must use the same columns.
  for (int left = 20; left + 5 < map.width; left += 40) {
    const int surface = RollingSurface(left, map.height);
    // The smaller row is the higher one, so a rim is raised to the pond's surface if it lies lower
    // and otherwise keeps its height.
    for (int rim : {left - 1, left + 4}) GroundColumn(map, rim, std::min(surface, RollingSurface(rim, map.height)));
    for (int col = left; col < left + 4; ++col) {
      GroundColumn(map, col, surface + 1);
      // Emptying the rows down to the old surface leaves a dip one tile deep, which is eight
      // cells.
      for (int row = 0; row <= surface; ++row) map.putTile(col, row, 0, 0);
    }
  }
}

void FillMeadowPonds(const Map& map, Simulation& ca) {
  for (int left = 20; left + 5 < map.width; left += 40) {
    // The water starts two cells below the pond's rim, so six of the dip's eight cell rows are
    // filled.
    FillStillWater(ca, 8 * left, 8 * (left + 4), 8 * RollingSurface(left, map.height) + 2);
  }
}

// A basin of stone on the left, full to its rim and open towards a valley at the moment of the start.
void BuildDamBreak(Map& map, Simulation& ca) {
  const int w = map.width, h = map.height;
  // With 512 x 150 tiles the valley floor is row 140, the basin floor row 130, the basin ends at
  // column 64 and the water is 40 tiles deep, from row 90 down to row 129.
  const int valleyFloor = h - std::max(2, h / 15);
  const int basinFloor = valleyFloor - std::max(1, h / 15);
  const int basinEnd = std::max(4, w / 8);
  const int depth = std::max(2, h * 4 / 15);
  for (int col = 0; col < w; ++col) GroundColumn(map, col, col < basinEnd ? basinFloor : valleyFloor);
  FillTiles(map, 0, 1, 0, h, TileStone);          // the basin's back wall
  FillTiles(map, w - 1, w, 0, h, TileStone);      // the valley's far end
  map.bulkLoading = false;
  // FillWater reads the cell kinds, which match the new tiles only after this rebuild.
  map.rebuildCellMasks();
  // Starts at cell 8 because tile column 0 is the back wall. Nothing holds the water at basinEnd,
  // so it can flow out in the first tick.
  FillWater(ca, 8, 8 * basinEnd, 8 * (basinFloor - depth), 8 * basinFloor);
}

// A wide bowl between two hills, filled with still water to a level below its rims.
void BuildLake(Map& map, Simulation& ca) {
  const int w = map.width, h = map.height;
  const int rim = h / 2;
  // With 150 rows the rim is row 75 and the deepest point row 90; the limit of h - 2 keeps ground
  // under the bowl on low maps.
  const int bottom = std::min(h - 2, rim + std::max(2, h / 10));
  const int left = w / 8, right = w - w / 8;
  for (int col = 0; col < w; ++col) {
    int surface = rim;
    if (col > left && col < right) {
      const double t = double(col - left) / double(right - left);
      // The sine is 0 at both rims and 1 halfway, so with 512 columns the bowl falls from row 75
      // at column 64 to row 90 at column 256.
      surface = rim + int(std::lround((bottom - rim) * std::sin(std::numbers::pi * t)));
    }
    GroundColumn(map, col, surface);
  }
  map.bulkLoading = false;
  map.rebuildCellMasks();
  // The level lies four cells below the rim. Columns whose ground is still at rim height begin in
  // a closed cell and stay dry.
  FillStillWater(ca, 8 * left, 8 * right, 8 * rim + 4);
}

// Four springs hang above a stone basin on open land; their water fills it and runs over.
void BuildFountain(Map& map, Simulation& ca) {
  const int w = map.width, h = map.height;
  const int ground = h - std::max(3, h / 8);
  for (int col = 0; col < w; ++col) GroundColumn(map, col, ground);
  // With 512 x 150 tiles the ground is row 132 and the walls stand in columns 224 and 287, three
  // tiles high.
  const int basinLeft = w / 2 - std::max(3, w / 16), basinRight = w / 2 + std::max(3, w / 16);
  FillTiles(map, basinLeft, basinLeft + 1, ground - 3, ground, TileStone);
  FillTiles(map, basinRight - 1, basinRight, ground - 3, ground, TileStone);
  const int springRow = std::max(0, ground - 8);
  for (int i = 0; i < 4; ++i) {
    // Spreads the springs evenly between the walls in whole tiles: with walls at 224 and 287 they
    // hang at columns 237, 249, 262 and 274.
    const int col = basinLeft + 1 + (i + 1) * (basinRight - basinLeft - 2) / 5;
    map.putTile(col, springRow, TileSpring, 0);
  }
  map.bulkLoading = false;
  map.rebuildCellMasks();
  ca.core.listSprings(map);
}

}  // namespace

const char* ScenarioName(Scenario scenario) {
  switch (scenario) {
    case Scenario::Idle: return "idle";
    case Scenario::DamBreak: return "dam break";
    case Scenario::Lake: return "lake";
    case Scenario::Fountain: return "fountain";
    case Scenario::Rain: return "rain";
    case Scenario::Forest: return "forest";
    case Scenario::Meadow: return "meadow";
    case Scenario::Landscape: return "default landscape";
  }
  // Reached only by a value outside the enumeration, as the switch names each scenario.
  return "";
}

void InstallBlockShapes(Map& map) {
  std::vector<uint64_t> masks(TileKindCount, 0);
  // A mask has one bit for each of a tile's 8 x 8 cells, so all bits set makes the whole tile
  // solid. Kinds not listed keep 0 and have no solid cells.
  for (TileKind kind : {TileStone, TileIceBlock, TileEarth, TileSpring}) masks[kind] = ~uint64_t(0);
  map.setKindMasks(std::move(masks));
  map.rebuildCellMasks();
}

void BuildScenario(Scenario scenario, Map& map, Simulation& ca, int tilesWide, int tilesHigh) {
  // The default landscape takes its own path and ignores tilesWide and tilesHigh.
  if (scenario == Scenario::Landscape) {
    if (map.kindCount == 0) InstallBlockShapes(map);
    BuildDefaultLandscape(map, ca);
    GrowDefaultLandscape(map, ca);
    PopulateDefaultLandscape(ca);
    return;
  }
  map.resize(tilesWide, tilesHigh);
  map.clear();
  if (map.kindCount == 0) InstallBlockShapes(map);
  // The simulation's grid must fit the resized map before a builder reads cell kinds or places
  // water.
  ca.allocate(map);
  // The landscape is written in one go; the cell layers are rebuilt once at the end.
  map.bulkLoading = true;
  switch (scenario) {
    case Scenario::Idle:
      BuildIdle(map);
      map.bulkLoading = false;
      map.rebuildCellMasks();
      break;
    case Scenario::DamBreak: BuildDamBreak(map, ca); break;
    case Scenario::Lake: BuildLake(map, ca); break;
    case Scenario::Fountain: BuildFountain(map, ca); break;
    case Scenario::Rain:
      BuildLake(map, ca);
      CoverSkyWithClouds(ca, 400.0);
      break;
    case Scenario::Forest:
      BuildIdle(map);
      map.bulkLoading = false;
      // The trees are planted on ground whose cell layers are already up to date.
      map.rebuildCellMasks();
      PlantForest(map, ca);
      break;
    case Scenario::Meadow:
      BuildIdle(map);
      DigMeadowPonds(map);
      map.bulkLoading = false;
      map.rebuildCellMasks();
      FillMeadowPonds(map, ca);
      PopulateMeadow(ca);
      break;
    case Scenario::Landscape: break;  // built above
  }
  map.bulkLoading = false;
}

void CoverSkyWithClouds(Simulation& ca, double water) {
  CloudLayer& sky = ca.weather.clouds();
  for (int column = 2; column < sky.columns(); column += 6) {
    // Clouds sit in the middle of columns 2, 8, 14 and so on. Each one's water is taken from the
    // reservoir at once, so the world's total stays the same; 512 columns get 85 clouds, at 400
    // each 34000 in all.
    sky.addCloud(Cloud{column + 0.5, water, 1.0, 0.0, 1, 8.0, 8.0});
    ca.core.addToReservoir(-water);
  }
}

// Unlike WorldWaterTotal, this does not count water held by plants, fungi and animals, so the sum
// falls when they take water up.
double WaterInWorld(const Simulation& ca) {
  double total = ca.core.books().reservoirTotal();
  for (int y = 0; y < ca.core.gridHeight(); ++y) {
    const float* row = ca.core.masses()[y];
    for (int x = 0; x < ca.core.gridWidth(); ++x) total += row[x];
  }
  for (const FallingDrop& drop : ca.weather.fallingDrops()) total += drop.water;
  total += ca.weather.clouds().totalWater();
  for (const double vapour : ca.weather.vapourStore()) total += vapour;
  for (const double moisture : ca.soil.moisture()) total += moisture;
  for (const auto& pile : ca.snowIce.snow().piles) total += pile.second;
  for (const auto& ice : ca.snowIce.ice().ice) total += ice.second;
  return total;
}

bool RainFalling(const Simulation& ca) {
  for (const FallingDrop& drop : ca.weather.fallingDrops()) {
    if (!drop.splash && !drop.drip && !drop.snow) return true;
  }
  return false;
}

int AnimalsAlive(const WaterStatistics& stats) {
  int alive = 0;
  for (int32_t count : stats.animalsByKind) alive += count;
  return alive;
}

uint64_t CellMassHash(const Simulation& ca) {
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < ca.core.gridHeight(); ++y) {
    const float* row = ca.core.masses()[y];
    for (int x = 0; x < ca.core.gridWidth(); ++x) {
      uint32_t bits;
      // Hashing the bits makes the smallest change of a mass count, and even 0.0 and -0.0 differ.
      // The shifts below take the low byte first, whatever the machine's byte order.
      std::memcpy(&bits, row + x, sizeof bits);
      for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
      }
    }
  }
  return hash;
}

}  // namespace tn
