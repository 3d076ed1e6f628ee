// The default landscape the program starts on: hills, a spring-fed stream through a culvert, a lake, a pump.
#pragma once

class Map;
class Simulation;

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
  static constexpr int HoseEndColumn = 13;  // the hose pours out left of this column, past the lower basin
  // The sun reaches down to the lake's lip, not below it: it evaporates what the lake holds above its lip.
  static constexpr int SunColumn = 40, SunRow = 19;
  // A pond fills the open tiles of its row over the hollow's floor up to the top of that row, the lip of
  // its outlet: the next column's ground, beyond which a shaft opens down to the world's floor. The two
  // ponds lie at the meadow's ends, so that its animals roam the whole meadow between them (water is a
  // wall to a walker, and so is a shaft). The east pond's hollow is rock from its bank to its lip: little
  // of the sun's rain falls that far east, and in earth the grove's roots drank it dry by the third
  // summer; the birds about the grove then died of thirst every spring, the deer and foxes in the fifth.
  struct Pond {
    int first, last, row;
    bool rock;  // a rock hollow keeps its water; an earthen one soaks the meadow about it
    int lipColumn() const { return last + 1; }
    int shaftColumn() const { return last + 2; }
  };
  static constexpr Pond Ponds[2] = {{51, 53, 30, false}, {186, 191, 30, true}};
  // The meadow between the ponds: a low dome, highest in its middle, so that its rain runs to the ponds
  // and no hollow without an outlet is left on it. It is a hundred and thirty columns wide: the hares,
  // rabbits and deer graze its tiles down over winter (on seventy the young hares were eaten or starved
  // and none were born from the second year on), and its flowers hold out longer against the trees that
  // spread onto it. Its earth takes the place of the hills' first columns, so the surface earth the
  // walkers count (and with it the foxes' room) stays as it was.
  static constexpr int MeadowFirst = 56, MeadowLast = 185, MeadowTopRow = 25;
  // The lake's outlet: a shaft in its right bank, open down to the world's floor, and the shaft's far
  // wall, which stands above the lip so that what spills over falls down the shaft and not onto the hills.
  static constexpr int OverflowColumn = 46;
  static constexpr int OverflowWallTopRow = 26;
  // The meadow, moist and watered by the rain of the sun's clouds, ends here; beyond lie hills with one row
  // of earth over their rock, whose hollows drain through sinkholes.
  static constexpr int MeadowLastColumn = 194;
  // The hills carry their row of earth up to this column and are bare rock beyond, draining through the
  // same sinkholes. The walkers' room is counted over all surface earth: with earth over every hill the
  // foxes bred to seven on a meadow that feeds about three and ate the hares as fast as they were born;
  // this much surface earth still lets every kind arrive when it has died out (foxes need 240 tiles).
  static constexpr int EarthedHillsLastColumn = 280;
};

// Sizes map and simulation to 512 x 150 tiles and draws the default landscape into layers 0 and 1:
// earth over stone, a cliff whose two springs fill rock basins that overflow into a stream, an
// embankment the stream passes through by a culvert, a rock-lined lake filled from the reservoir with a
// pump on its floor and a hose back up to the hill, an overflow shaft in the lake's right bank that
// carries the surplus down to the world's floor (where the border returns it to the reservoir), seed
// tiles on the surface, a meadow between two ponds (the east one in a rock hollow), each with its own
// overflow shaft, and rolling hills beyond, first one row of earth over rock, then bare rock, whose
// hollows drain through sinkholes. The map's tile shapes must be installed; the landscape lies in the
// view the program opens with (the top left 64 x 48 tiles).
void BuildDefaultLandscape(Map& map, Simulation& ca);

// After BuildDefaultLandscape: a sun over the lake, moist surface soil, and grown trees, bushes and
// flowers on the hills and the meadow; their water comes from the reservoir.
void GrowDefaultLandscape(Map& map, Simulation& ca);

// Pairs of fish in the lake, of mice, hares, rabbits, deer and foxes on the meadow and of birds about
// the trees; their water comes from the reservoir.
void PopulateDefaultLandscape(Simulation& ca);

// Fills a tile column from row `surface` to the bottom: three rows of earth over stone.
void GroundColumn(Map& map, int col, int surface);

// The surface row of a column: the first row of ground below the open sky (the map's height for the
// shafts and sinkholes, which are open down to the world's floor).
int DefaultLandscapeSurface(int col);

}  // namespace tn
