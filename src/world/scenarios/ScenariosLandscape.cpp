// The default landscape: a surface curve, ground columns, the stream's features, the lake, the ponds and
// their water.
#include "world/scenarios/ScenariosLandscape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/map/Map.h"
#include "world/core/WaterCA.h"
#include "world/scenarios/Scenarios.h"
#include "world/map/TileKind.h"

namespace tn {

namespace {
using Layout = DefaultLandscapeLayout;
constexpr int kEarthDepth = 6;
constexpr int kStreamBed = Layout::StreamBedRow;
constexpr int kLakeBottom = 37;
constexpr int kRimRow = 27;
constexpr int kHoseLayer = 1;

// Rolling hills right of the lake, around row 32 with a few tiles of relief.
int RollingHills(int col) {
  const double x = col - 47;
  using std::numbers::pi;
  return int(std::lround(32 - 4 * std::sin(2 * pi * x / 61) + 2 * std::sin(2 * pi * x / 23) - 3 * std::exp(-x / 6)));
}

void PlaceHose(Map& map, int col, int row) { map.placeTile(col, row, TileHoseFirst, kHoseLayer); }
}  // namespace

void GroundColumn(Map& map, int col, int surface) {
  for (int row = std::max(surface, 0); row < map.height; ++row)
    map.putTile(col, row, row < surface + kEarthDepth ? TileEarth : TileStone, 0);
}

int DefaultLandscapeSurface(int col) {
  if (col <= 4) return 12;                 // the hill top above the cliff
  if (col <= 8) return 18;                 // the cliff's middle step
  if (col <= 10) return 22;                // its lower step
  if (col <= 15) return 22 + (col - 10);   // the slope down to the stream
  if (col < Layout::LakeLeft) return kStreamBed;
  if (col <= Layout::LakeRight) {
    const double t = double(col - Layout::LakeLeft + 1) / double(Layout::LakeRight - Layout::LakeLeft + 2);
    return kRimRow + int(std::lround((kLakeBottom - kRimRow) * std::sin(std::numbers::pi * t)));
  }
  if (col == Layout::OverflowColumn) return Layout::Height;  // the shaft: no ground down to the floor
  if (col == Layout::OverflowColumn + 1) return std::min(RollingHills(col), Layout::OverflowWallTopRow);
  return RollingHills(col);
}

void BuildDefaultLandscape(Map& map, WaterCA& ca) {
  map.resize(Layout::Width, Layout::Height);
  map.clear();
  ca.allocate(map);
  map.bulkLoading = true;
  for (int col = 0; col < map.width; ++col) GroundColumn(map, col, DefaultLandscapeSurface(col));

  // The cliff: a spring hangs under a stone ledge at the edge of each step, open air below it.
  for (int i = 0; i < 2; ++i) {
    const int col = Layout::SpringColumns[i], row = Layout::SpringRows[i];
    map.putTile(col, row - 1, TileStone, 0);
    map.putTile(col, row, TileSpring, 0);
  }

  // The embankment: earth over the stream bed with concrete shoulders; the stream runs on through
  // the culverts at its foot.
  for (int col = Layout::CulvertFirst; col <= Layout::CulvertLast; ++col) {
    for (int row = kStreamBed - 3; row < kStreamBed - 1; ++row) map.putTile(col, row, TileEarth, 0);
    map.putTile(col, kStreamBed - 1, TileCulvert, 0);
  }
  map.putTile(Layout::CulvertFirst - 1, kStreamBed - 2, TileCulvertOpenTop, 0);
  map.putTile(Layout::CulvertLast + 1, kStreamBed - 2, TileCulvertOpenTop, 0);

  // Seeds on the surface: a tree on the hill top, a bush, flowers, a conifer, a seed and fungi beyond.
  const struct {
    int col;
    TileKind kind;
  } seeds[] = {{2, TileSeedDeciduous}, {48, TileSeedBush}, {53, TileSeedFlower}, {57, TileSeedConifer},
               {60, TileSeed},          {62, TileFungusSeed}};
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
      if (ca.cellKind[y][x] == 0) PlaceWater(ca, x, y, 1.0f);

  // Ponds in the hollows of the hills, where the animals of the meadow drink, still below their rims.
  for (const auto& pond : Layout::Ponds) FillStillWater(ca, 8 * pond.first, 8 * (pond.last + 1), 8 * pond.row + 2);
}

}  // namespace tn
