// The default landscape: a surface curve, ground columns, the springs' basins, the stream's features, the
// lake, the ponds with their outlets and the thinly earthed hills beyond.
#include "simulation/scenarios/ScenariosLandscape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/map/TileKind.h"

namespace tn {

namespace {
using Layout = DefaultLandscapeLayout;
// Three rows of earth: what the plants' roots and the burrows reach; deeper earth only stores water the
// sun's rain keeps filling.
constexpr int kEarthDepth = 3;
constexpr int kStreamBed = Layout::StreamBedRow;
constexpr int kLakeBottom = 45;
constexpr int kRimRow = 27;
constexpr int kHoseLayer = 1;

// Rolling hills right of the lake, around row 32 with a few tiles of relief.
int RollingHills(int col) {
  const double x = col - 47;
  using std::numbers::pi;
  return int(std::lround(32 - 4 * std::sin(2 * pi * x / 61) + 2 * std::sin(2 * pi * x / 23) - 3 * std::exp(-x / 6)));
}

// Beyond the meadow, the middle column of each hollow of the hills (a run of equal rows with higher
// ground on both sides) is a sinkhole: rain that gathers there leaves the world.
bool IsSinkhole(int col) {
  if (col <= Layout::MeadowLastColumn || col >= Layout::Width - 1) return false;
  const int row = RollingHills(col);
  int first = col, last = col;
  while (first > Layout::MeadowLastColumn + 1 && RollingHills(first - 1) == row) --first;
  while (last < Layout::Width - 2 && RollingHills(last + 1) == row) ++last;
  return RollingHills(first - 1) < row && RollingHills(last + 1) < row && col == (first + last) / 2;
}

bool IsPondShaft(int col) {
  for (const auto& pond : Layout::Ponds)
    if (col == pond.shaftColumn()) return true;
  return false;
}

// The lake's bowl is rock, and so is a rock pond's hollow from its bank to its lip: they keep their
// water instead of soaking the earth of their banks. An earthen pond soaks up what it holds and keeps the
// meadow about it moist.
bool HoldsWater(int col) {
  for (const auto& pond : Layout::Ponds)
    if (pond.rock && col >= pond.first - 1 && col <= pond.lipColumn()) return true;
  return col >= Layout::LakeLeft && col <= Layout::LakeRight;
}

// The hills beyond the meadow carry one row of earth over their rock. Deeper earth there, with no
// plants to drink it and below the sun-dried top, soaked up every shower and never gave it back, so the
// world's water kept growing for hours of real running; one row takes a shower and dries in the sun.
constexpr int kHillEarthDepth = 1;
bool IsHillBeyondTheMeadow(int col) { return col > Layout::MeadowLastColumn; }
bool IsBareHill(int col) { return col > Layout::EarthedHillsLastColumn; }

void RockColumn(Map& map, int col, int surface) {
  for (int row = std::max(surface, 0); row < map.height; ++row) map.putTile(col, row, TileStone, 0);
}

void EarthOverRock(Map& map, int col, int surface, int depth) {
  for (int row = std::max(surface, 0); row < map.height; ++row)
    map.putTile(col, row, row < surface + depth ? TileEarth : TileStone, 0);
}

void PlaceHose(Map& map, int col, int row) { map.placeTile(col, row, TileHoseFirst, kHoseLayer); }
}  // namespace

void GroundColumn(Map& map, int col, int surface) { EarthOverRock(map, col, surface, kEarthDepth); }

int DefaultLandscapeSurface(int col) {
  if (col <= 4) return 12;                 // the hill top above the cliff
  if (col <= 8) return 18;                 // the cliff's middle step
  if (col <= 10) return 22;                // its lower step
  if (col <= 15) return 22 + (col - 10);   // the slope down to the stream
  if (col < Layout::LakeLeft) return kStreamBed;
  if (col == Layout::LakeLeft || col == Layout::LakeRight) return Layout::LakeLevelRow;  // the banks, level with the lip
  if (col <= Layout::LakeRight) {
    const double t = double(col - Layout::LakeLeft + 1) / double(Layout::LakeRight - Layout::LakeLeft + 2);
    return kRimRow + int(std::lround((kLakeBottom - kRimRow) * std::sin(std::numbers::pi * t)));
  }
  if (col == Layout::OverflowColumn || IsPondShaft(col) || IsSinkhole(col)) return Layout::Height;
  for (const auto& pond : Layout::Ponds) {
    if (col >= pond.first && col <= pond.last) return pond.row + 1;  // the hollow's floor
    if (col == pond.lipColumn()) return pond.row;
  }
  if (col == Layout::OverflowColumn + 1) return std::min(RollingHills(col), Layout::OverflowWallTopRow);
  if (col >= Layout::MeadowFirst && col <= Layout::MeadowLast) {
    const double middle = 0.5 * (Layout::MeadowFirst + Layout::MeadowLast + 1);
    const double t = (col - middle) / (0.5 * (Layout::MeadowLast - Layout::MeadowFirst));
    return Layout::MeadowTopRow + int(std::lround(4.5 * t * t));
  }
  return RollingHills(col);
}

void BuildDefaultLandscape(Map& map, Simulation& ca) {
  map.resize(Layout::Width, Layout::Height);
  map.clear();
  ca.allocate(map);
  map.bulkLoading = true;
  for (int col = 0; col < map.width; ++col) {
    const int surface = DefaultLandscapeSurface(col);
    if (HoldsWater(col) || IsBareHill(col)) RockColumn(map, col, surface);
    else if (IsHillBeyondTheMeadow(col)) EarthOverRock(map, col, surface, kHillEarthDepth);
    else GroundColumn(map, col, surface);
  }

  // The cliff: a spring hangs under a stone ledge at the edge of each step and fills a rock basin below
  // it, whose rim lies level with the spring's mouth. The basin overflows over that rim into the stream
  // only as fast as the spring's mouth is uncovered, so the springs give what a low rim lets pass, not
  // what they could pour into open air.
  for (int i = 0; i < 2; ++i) {
    const int col = Layout::SpringColumns[i], row = Layout::SpringRows[i];
    map.putTile(col, row - 1, TileStone, 0);
    map.putTile(col, row, TileSpring, 0);
    map.putTile(col + 2, row + 1, TileStone, 0);  // the rim
    map.putTile(col, row + 2, TileStone, 0);      // the floor
    map.putTile(col + 1, row + 2, TileStone, 0);
  }

  // The embankment: earth over the stream bed with concrete shoulders; the stream runs on through
  // the culverts at its foot.
  for (int col = Layout::CulvertFirst; col <= Layout::CulvertLast; ++col) {
    for (int row = kStreamBed - 3; row < kStreamBed - 1; ++row) map.putTile(col, row, TileEarth, 0);
    map.putTile(col, kStreamBed - 1, TileCulvert, 0);
  }
  map.putTile(Layout::CulvertFirst - 1, kStreamBed - 2, TileCulvertOpenTop, 0);
  map.putTile(Layout::CulvertLast + 1, kStreamBed - 2, TileCulvertOpenTop, 0);

  // Seeds on the surface: a tree on the hill top, a bush, flowers, a seed and fungi on the meadow, and a
  // conifer in the grove at its east end.
  const struct {
    int col;
    TileKind kind;
  } seeds[] = {{2, TileSeedDeciduous}, {48, TileSeedBush}, {80, TileSeedFlower}, {179, TileSeedConifer},
               {93, TileSeed},          {61, TileFungusSeed}};
  for (const auto& seed : seeds) map.putTile(seed.col, DefaultLandscapeSurface(seed.col) - 1, seed.kind, 0);

  map.putTile(Layout::PumpColumn, Layout::PumpRow, TilePump, 0);
  map.bulkLoading = false;
  map.rebuildCellMasks();

  // The hose: up from the pump, then left above the lake and the embankment to the hill.
  for (int row = Layout::PumpRow - 1; row >= Layout::HoseRow; --row) PlaceHose(map, Layout::PumpColumn, row);
  for (int col = Layout::PumpColumn - 1; col >= Layout::HoseEndColumn; --col) PlaceHose(map, col, Layout::HoseRow);

  // The lake, full up to its level; every open cell holds one unit from the reservoir.
  for (int y = 8 * Layout::LakeLevelRow; y < 8 * kLakeBottom + 8; ++y)
    for (int x = 8 * Layout::LakeLeft; x < 8 * (Layout::LakeRight + 1); ++x)
      if (ca.core.kinds()[y][x] == 0) ca.core.placeWater(x, y, 1.0f);

  // Ponds in the hollows of the meadow, where its animals drink, full to their outlets' lips.
  for (const auto& pond : Layout::Ponds) FillStillWater(ca, 8 * pond.first, 8 * (pond.last + 1), 8 * pond.row);
}

}  // namespace tn
