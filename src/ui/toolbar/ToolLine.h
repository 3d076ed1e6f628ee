// The tiles a drag paints between two tile positions (a Bresenham line).
#pragma once

#include <SDL_rect.h>

#include <vector>

// The tiles from start to end in painting order: the line's points from the start on, one per step of
// the major axis, then the end tile. Only the end tile when both positions are equal.
std::vector<SDL_Point> ToolLineTiles(SDL_Point start, SDL_Point end);
