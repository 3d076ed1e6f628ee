// The Bresenham line a drag paints its tiles along.
#include "ui/toolbar/ToolLine.h"

#include <cstdlib>

// Walks from start to end one tile per step along the longer axis, moving start itself through the
// two coordinate pointers. The error term decides when the shorter axis steps too: (0,0) to (4,2)
// gives (0,0), (1,1), (2,1), (3,2), (4,2). Equal positions skip the loop, whose inner while would
// not end with major at 0.
std::vector<SDL_Point> ToolLineTiles(SDL_Point start, SDL_Point end) {
  std::vector<SDL_Point> tiles;
  const int dx = end.x - start.x, dy = end.y - start.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int major = xMajor ? std::abs(dx) : std::abs(dy);
  const int minor = xMajor ? std::abs(dy) : std::abs(dx);
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int* majorCoord = xMajor ? &start.x : &start.y;
  int* minorCoord = xMajor ? &start.y : &start.x;
  int error = 2 * minor - major;
  for (int i = 0; i < major; ++i) {
    tiles.push_back(start);
    while (error >= 0) {
      *minorCoord += minorStep;
      error -= 2 * major;
    }
    *majorCoord += majorStep;
    error += 2 * minor;
  }
  tiles.push_back(end);
  return tiles;
}
