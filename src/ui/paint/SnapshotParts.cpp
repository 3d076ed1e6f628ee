// Finding the shown parts of a snapshot frame, block by block, after the refresh pass painted it.
#include "ui/paint/SnapshotParts.h"

#include <algorithm>
#include <cstdint>

#include "util/Canvas.h"

namespace {
// Whether a pixel of the block (x, y, w, h) has alpha above 0 (the low byte of an RGBA8888 value);
// the low byte of the pixels ORed together is their alphas ORed together.
template <int Width>
bool PartBlockShows(const Canvas& frame, int x, int y, int w, int h) {
  const int width = Width > 0 ? Width : w;
  for (int row = y; row < y + h; ++row) {
    const uint32_t* pixel = frame.pixels + size_t(row) * frame.width + size_t(x);
    uint32_t ored = 0;
    for (int i = 0; i < width; ++i) ored |= pixel[i];
    if ((ored & 0xFFu) != 0) return true;
  }
  return false;
}
}  // namespace

void FindShownParts(const Canvas& frame, std::vector<SDL_Rect>& parts) {
  parts.clear();
  const int width = int(frame.width), height = int(frame.height);
  for (int y = 0; y < height; y += kSnapshotPartSide) {
    const int h = std::min(kSnapshotPartSide, height - y);
    int runStart = -1;
    for (int x = 0; x < width; x += kSnapshotPartSide) {
      const bool shows = x + kSnapshotPartSide <= width ? PartBlockShows<kSnapshotPartSide>(frame, x, y, 0, h)
                                                          : PartBlockShows<0>(frame, x, y, width - x, h);
      if (shows && runStart < 0) runStart = x;
      if (!shows && runStart >= 0) {
        parts.push_back({runStart, y, x - runStart, h});
        runStart = -1;
      }
    }
    if (runStart >= 0) parts.push_back({runStart, y, width - runStart, h});
  }
}
