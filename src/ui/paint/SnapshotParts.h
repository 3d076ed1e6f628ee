// The parts of a painted snapshot frame that show anything: the only parts uploaded and blended.
#pragma once

#include <SDL_rect.h>

#include <vector>

struct Canvas;

// Blocks of this many pixels a side are looked at whole: a block with one pixel of alpha above 0 shows.
constexpr int kSnapshotPartSide = 32;

// The blocks of the frame (its width x height pixels) that show, as rectangles: each a run of such
// blocks side by side in one row of blocks, cut to the frame, top to bottom and left to right. Blending
// a pixel of alpha 0 leaves the picture under it as it was, so drawing only these parts gives the
// picture the whole frame gives. parts keeps its capacity from frame to frame.
void FindShownParts(const Canvas& frame, std::vector<SDL_Rect>& parts);
