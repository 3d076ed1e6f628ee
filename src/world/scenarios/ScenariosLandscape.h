// The default landscape the program starts on: hills, a spring-fed stream through a culvert, a lake, a pump.
#pragma once

class Map;
class WaterCA;

namespace tn {

// Where the landscape's features lie (tiles), for the generator's checks and the tests.
struct DefaultLandscapeLayout {
  static constexpr int Width = 512;
  static constexpr int Height = 150;
  static constexpr int SpringColumns[2] = {5, 9};
  static constexpr int SpringRows[2] = {13, 19};
  static constexpr int StreamBedRow = 27;  // the surface between the hill's foot and the lake
  static constexpr int CulvertFirst = 17, CulvertLast = 19;
  static constexpr int LakeLeft = 24, LakeRight = 45;  // the bowl's inner columns
  static constexpr int LakeLevelRow = 28;              // water up to the top of this row: the lip of its outlet
  static constexpr int PumpColumn = 34, PumpRow = 35;
  static constexpr int HoseRow = 20;
  static constexpr int HoseEndColumn = 12;  // the hose pours out left of this column
  // A sun reaches the first water 9 tiles below it: the lake's surface, right of the hose.
  static constexpr int SunColumn = 40, SunRow = 20;
  struct Pond {
    int first, last, row;  // the hollow's columns and the row of open tiles it fills
  };
  static constexpr Pond Ponds[3] = {{51, 53, 30}, {77, 82, 33}, {94, 100, 36}};
  // The lake's outlet: a shaft in its right bank, open down to the world's floor, and the shaft's far
  // wall, which stands above the lip so that what spills over falls down the shaft and not onto the hills.
  static constexpr int OverflowColumn = 46;
  static constexpr int OverflowWallTopRow = 26;
};

// Sizes map and simulation to 512 x 150 tiles and draws the default landscape into layers 0 and 1:
// earth over stone, a cliff whose two springs feed a stream, an embankment the stream passes through
// by a culvert, a lake filled from the reservoir with a pump on its floor and a hose back up to the
// hill, an overflow shaft in the lake's right bank that carries the springs' surplus down to the
// world's floor (where the border returns it to the reservoir), seed tiles on the surface, rolling
// hills with ponds in their hollows beyond. The map's tile shapes must be installed;
// the landscape lies in the view the program opens with (the top left 64 x 48 tiles).
void BuildDefaultLandscape(Map& map, WaterCA& ca);

// After BuildDefaultLandscape: a sun tile over the lake, moist surface soil, and grown trees, bushes and
// flowers on the hills and the meadow; their water comes from the reservoir.
void GrowDefaultLandscape(Map& map, WaterCA& ca);

// Pairs of fish in the lake, of mice, hares, rabbits, deer and foxes on the meadow and of birds about
// the trees; their water comes from the reservoir.
void PopulateDefaultLandscape(WaterCA& ca);

// Fills a tile column from row `surface` to the bottom: six rows of earth over stone.
void GroundColumn(Map& map, int col, int surface);

// The surface row of a column: the first row of ground below the open sky.
int DefaultLandscapeSurface(int col);

}  // namespace tn
