// Water flow: chunk activity, head, horizontal flow, cell phase and displacement.
#include "WaterCA.h"

void WaterCA::wakeChunk(int, int) {}

void WaterCA::rearmChunk(int, int) {}

void WaterCA::wakeChangedTiles() {}

void WaterCA::rebuildChunkActivity() {}

void WaterCA::updateChunkActivity() {}

uint8_t WaterCA::isSolidForFlow(int x, int y) const {
  // A marked chunk answers from cellKindSnapshot, any other from the live cellKind, so a kind
  // changed since the snapshot shows only in unmarked chunks. Both are indexed row first, without
  // a bounds check here.
  const bool marked = chunkActive[size_t(chunkIndexOfCell(x, y))] != 0;
  return marked ? cellKindSnapshot[y][x] : cellKind[y][x];
}

void WaterCA::computeHead() {}

void WaterCA::horizontalPhase() {}

void WaterCA::probeInactiveEdges() {}

void WaterCA::cellPhase(int, int, int) {}

void WaterCA::displaceFromSolidCells() {}
