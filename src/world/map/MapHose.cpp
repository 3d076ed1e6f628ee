// Hose pieces on the map: finding them, joining a piece to its neighbours, tracing the hoses of a pump.
#include <bit>

#include "world/map/Map.h"

// With hoses in several layers the lowest layer index wins. A tile outside the map gives -1, so
// callers may probe neighbours past the edge.
int Map::hoseLayerAt(int col, int row) const {
  if (!containsTile(col, row)) return -1;
  size_t index = tileIndex(col, row);
  for (int layer = 0; layer < LayerCount; ++layer)
    if (IsHoseKind(layers[layer][index])) return layer;
  return -1;
}

bool Map::isPumpAt(int col, int row) const {
  if (!containsTile(col, row)) return false;
  size_t index = tileIndex(col, row);
  for (const auto& layer : layers)
    if (layer[index] == TilePump) return true;
  return false;
}

int Map::hoseMaskAt(int col, int row) const {
  int layer = hoseLayerAt(col, row);
  return layer < 0 ? 0 : HoseMaskOfKind(layers[layer][tileIndex(col, row)]);
}

// The neighbour of (col, row) in `direction` links toward (col, row): a pump, or a piece pointing back.
bool Map::linksToward(int col, int row, int32_t direction) const {
  int nx = col + HoseStepX(direction), ny = row + HoseStepY(direction);
  return isPumpAt(nx, ny) || (hoseMaskAt(nx, ny) & HoseOpposite(direction)) != 0;
}

// Counts what around the tile points at it, not the ends its own piece has. joinHose excludes the
// side facing the piece being joined.
int Map::ownLinkCount(int col, int row, int32_t except) const {
  int count = 0;
  for (int32_t d : HoseDirectionOrder)
    if (d != except && linksToward(col, row, d)) ++count;
  return count;
}

// Works the links out afresh from the surroundings; the current piece's ends do not count. Only
// this tile is rewritten, so a neighbour that does not point back yet needs its own call.
void Map::joinHose(int col, int row) {
  int layer = hoseLayerAt(col, row);
  if (layer < 0) return;
  size_t index = tileIndex(col, row);
  uint16_t current = layers[layer][index];

  int32_t links = 0;
  for (int32_t d : HoseDirectionOrder)
    if (linksToward(col, row, d)) links |= d;

  auto neighbourHasHose = [&](int32_t d) { return hoseLayerAt(col + HoseStepX(d), row + HoseStepY(d)) >= 0; };
  auto neighbourOwnLinks = [&](int32_t d) {
    return ownLinkCount(col + HoseStepX(d), row + HoseStepY(d), HoseOpposite(d));
  };

  // Tops the links up to two, passing over neighbours that already have two others. With one link
  // and two candidates, the first in HoseDirectionOrder is taken and the loop stops.
  if (std::popcount(uint32_t(links)) <= 1) {
    int32_t candidates = 0;
    for (int32_t d : HoseDirectionOrder)
      if (!(links & d) && neighbourHasHose(d) && neighbourOwnLinks(d) < 2) candidates |= d;
    for (int32_t d : HoseDirectionOrder) {
      if (std::popcount(uint32_t(links)) >= 2) break;
      if (candidates & d) links |= d;
    }
  } else {
    // A hose with two ends already takes in a lone piece beside it.
    int32_t lone = 0;
    for (int32_t d : HoseDirectionOrder)
      if (!(links & d) && neighbourHasHose(d) && neighbourOwnLinks(d) == 0) lone |= d;
    links |= lone;
  }

  uint16_t piece = HosePieceForMask(links);
  // An unchanged piece must not count as an edit.
  if (piece == current) return;
  layers[layer][index] = piece;
  editCounter.fetch_add(1);
  updateCellMask(col, row);
}

void Map::traceHose(int col, int row, std::vector<HoseOpenEnd>& openEnds, std::vector<HoseCell>& cells) const {
  openEnds.clear();
  cells.clear();
  if (!isPumpAt(col, row)) return;
  std::vector<bool> visited(size_t(width) * size_t(height), false);

  for (int32_t d : HoseDirectionOrder) {
    int nx = col + HoseStepX(d), ny = row + HoseStepY(d);
    int32_t mask = hoseMaskAt(nx, ny);
    // A nonzero mask proves the tile is inside the map, so it has to be tested before visited is
    // indexed.
    if ((mask & HoseOpposite(d)) && !visited[tileIndex(nx, ny)]) {
      visited[tileIndex(nx, ny)] = true;
      cells.push_back(HoseCell{nx, ny, 1, HoseOpposite(d), mask});
    }
  }

  // The list doubles as the queue of a breadth-first walk, so each cell gets its shortest distance
  // from the pump.
  for (size_t i = 0; i < cells.size(); ++i) {
    const HoseCell cell = cells[i];  // a copy: the list grows below
    for (int32_t d : HoseDirectionOrder) {
      if (!(cell.mask & d) || d == cell.entrySide) continue;
      int nx = cell.x + HoseStepX(d), ny = cell.y + HoseStepY(d);
      if (!containsTile(nx, ny) || isPumpAt(nx, ny)) continue;
      int32_t mask = hoseMaskAt(nx, ny);
      // The open end is the tile beyond the hose, with the distance of the last piece. For a pump,
      // two joined pieces in a row and an empty tile, the pieces get distances 1 and 2 and the
      // empty tile is listed with 2.
      if (!(mask & HoseOpposite(d))) {
        openEnds.push_back(HoseOpenEnd{nx, ny, HoseOpposite(d), cell.distance});
      } else if (!visited[tileIndex(nx, ny)]) {
        visited[tileIndex(nx, ny)] = true;
        cells.push_back(HoseCell{nx, ny, cell.distance + 1, HoseOpposite(d), mask});
      }
    }
  }
}
