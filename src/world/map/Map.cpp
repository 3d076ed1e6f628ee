// The tile world: size, tile writes, placement rules, shape masks and the changed-tile notice.
#include "world/map/Map.h"

#include <algorithm>
#include <cstdio>

#include "util/RelaxedAccess.h"

Map* g_world = nullptr;

namespace {
// Bits count row x 8 + column, so 59 and 60 are row 7, columns 3 and 4: the two middle cells of
// the tile's bottom row.
constexpr uint64_t kSpringOutletCells = (uint64_t(1) << 59) | (uint64_t(1) << 60);

// Kinds whose weathering (grass, rims) restarts when the tile changes.
bool weathers(int kind) {
  return kind == TileCulvertOpenTop || kind == TileStone || kind == TileEarth || kind == TileCulvert;
}

bool isGroundForSurface(int kind) { return kind == TileEarth || kind == TileCulvert || kind == TileCulvertOpenTop; }
}  // namespace

// The layers are already zero after resize; clear matters here because its rebuild sets the
// all-changed flag, so the first takeChangedTiles reports the whole map.
Map::Map() {
  resize(DefaultWidth, DefaultHeight);
  clear();
}

Map::~Map() { resize(0, 0); }

// Negative sizes count as 0. An unchanged, non-empty size is zeroed in place and keeps the kind
// masks, surface rows and weathering.
void Map::resize(int newWidth, int newHeight) {
  if (newWidth < 0) newWidth = 0;
  if (newHeight < 0) newHeight = 0;
  size_t tiles = size_t(newWidth) * size_t(newHeight);
  if (newWidth == width && newHeight == height && tiles > 0 && layers[0].size() == tiles) {
    for (auto& layer : layers) std::fill(layer.begin(), layer.end(), uint16_t(0));
    std::fill(occupancy.begin(), occupancy.end(), uint16_t(0));
    std::fill(cellKind.begin(), cellKind.end(), uint8_t(0));
    std::fill(wetFlags.begin(), wetFlags.end(), uint8_t(0));
    editCounter.fetch_add(1);
    return;
  }
  // Swapping with a fresh vector gives the old memory back, which assigning zeros to a larger
  // vector would not do.
  for (auto& layer : layers) std::vector<uint16_t>(tiles, 0).swap(layer);
  std::vector<uint16_t>(tiles, 0).swap(occupancy);
  width = newWidth;
  height = newHeight;
  cellWidth = newWidth * CellsPerTile;
  cellHeight = newHeight * CellsPerTile;
  size_t cells = size_t(cellWidth) * size_t(cellHeight);
  std::vector<uint8_t>(cells, 0).swap(cellKind);
  std::vector<uint8_t>(cells, 0).swap(wetFlags);
  // A map without tiles also drops its kind masks, so setKindMasks has to run again before any
  // tile has a shape.
  if (tiles == 0) {
    std::vector<int32_t>().swap(surfaceRows);
    std::vector<TileWeathering>().swap(weathering);
    std::vector<uint64_t>().swap(kindMasks);
    kindCount = 0;
    std::lock_guard lock(mutex_);
    std::vector<TilePosition>().swap(changedTiles_);
  }
}

void Map::clear() {
  for (auto& layer : layers) std::fill(layer.begin(), layer.end(), uint16_t(0));
  std::fill(occupancy.begin(), occupancy.end(), uint16_t(0));
  rebuildCellMasks();
}

int Map::tileAt(int col, int row, int layer) const {
  if (!containsTile(col, row) || !isLayer(layer)) return -1;
  return layers[layer][tileIndex(col, row)];
}

void Map::setTile(int col, int row, int kind, int layer) {
  if (!containsTile(col, row) || !isLayer(layer)) return;
  putTile(col, row, uint16_t(kind), layer);
}

void Map::putTile(int col, int row, uint16_t kind, int layer) {
  if (!containsTile(col, row) || !isLayer(layer)) return;
  size_t index = tileIndex(col, row);
  uint16_t old = layers[layer][index];
  // The layer must be written before updateCellMask, which works out the tile's solid cells from
  // the layers.
  layers[layer][index] = kind;
  editCounter.fetch_add(1);
  updateCellMask(col, row);
  // The weathering list is empty until the drawing sizes it and after each rebuild, hence the
  // check of the index.
  if (old != kind && (weathers(old) || weathers(kind)) && index < weathering.size())
    weathering[index].valid = false;
  if (bulkLoading) return;
  joinHose(col, row);
  joinHose(col, row - 1);
  joinHose(col + 1, row);
  joinHose(col, row + 1);
  joinHose(col - 1, row);
  joinHose(col, row);
}

int Map::placeTile(int col, int row, uint16_t kind, int layer) {
  if (!containsTile(col, row)) return PlaceOutsideMap;
  if (!isLayer(layer)) return PlaceBadLayer;
  if (IsWaterLevelKind(kind)) return PlaceRefusedKind;
  size_t index = tileIndex(col, row);
  int hoseLayer = hoseLayerAt(col, row);
  // Searches the other layers in a circle: from 2 it tries 3, 0 and 1. With none empty it gives
  // -1.
  auto firstEmptyAfter = [&](int start) {
    for (int step = 1; step < LayerCount; ++step) {
      int candidate = (start + step) % LayerCount;
      if (layers[candidate][index] == 0) return candidate;
    }
    return -1;
  };

  if (IsHoseKind(kind)) {
    // A tile's existing hose piece is replaced where it lies. Otherwise the piece takes the
    // requested layer if empty, then the next empty one; with all four in use it overwrites the
    // requested layer.
    int target = hoseLayer;
    if (target < 0) target = layers[layer][index] == 0 ? layer : firstEmptyAfter(layer);
    if (target < 0) target = layer;
    putTile(col, row, kind, target);
  } else if (kind == TileEmpty) {
    // Erasing takes the hose piece first, whichever layer was asked for; a second erase then
    // reaches the requested layer.
    putTile(col, row, kind, hoseLayer >= 0 ? hoseLayer : layer);
  } else if (layer == hoseLayer) {
    // The hose makes way for the new tile: with the hose in layer 0, layer 1 in use and layer 2
    // empty, it moves to 2 and the tile goes into 0. With no empty layer the hose is overwritten.
    int free = firstEmptyAfter(hoseLayer);
    if (free >= 0) {
      uint16_t hose = layers[hoseLayer][index];
      layers[hoseLayer][index] = 0;  // moved, not erased: putTile below notifies the new place
      putTile(col, row, hose, free);
    }
    putTile(col, row, kind, hoseLayer);
  } else {
    putTile(col, row, kind, layer);
  }
  return PlaceDone;
}

void Map::setKindMasks(std::vector<uint64_t> masks) {
  kindMasks = std::move(masks);
  kindCount = int32_t(kindMasks.size());
}

// Kinds beyond the installed masks have no solid cells, so before a tile set is loaded every tile
// counts as open.
uint64_t Map::kindMask(uint16_t kind) const {
  if (kindMasks.empty() || kind >= kindCount || kind >= kindMasks.size()) return 0;
  uint64_t mask = kindMasks[kind];
  switch (ShapeRuleOf(kind)) {
    case ShapeNone: return 0;
    case ShapeSpringOutlet: return mask & ~kSpringOutletCells;
    default: return mask;
  }
}

uint64_t Map::solidMask(int col, int row) const {
  if (!containsTile(col, row)) return 0;
  size_t index = tileIndex(col, row);
  uint64_t mask = 0;
  for (const auto& layer : layers) mask |= kindMask(layer[index]);
  return mask;
}

void Map::updateCellMask(int col, int row) {
  // During bulk loading the cell bytes fall behind the layers; rebuildCellMasks brings them up to
  // date only once bulkLoading is off, since it works through this method.
  if (bulkLoading || !containsTile(col, row) || cellKind.empty()) return;
  uint64_t mask = solidMask(col, row);
  bool changed = false;
  for (int r = 0; r < CellsPerTile; ++r) {
    int y = row * CellsPerTile + r;
    if (y >= cellHeight) break;
    for (int c = 0; c < CellsPerTile; ++c) {
      int x = col * CellsPerTile + c;
      if (x >= cellWidth) break;
      uint8_t& cell = cellKind[cellIndex(x, y)];
      const uint8_t now = tn::LoadRelaxed(cell);
      // A solid bit gives 1 even over ice. Where the bit is clear, ice (2) stays and a former
      // solid cell (1) opens to 0.
      const uint8_t next = (mask >> (r * CellsPerTile + c)) & 1 ? 1 : (now == 2 ? 2 : 0);
      if (next != now) {
        tn::StoreRelaxed(cell, next);
        changed = true;
      }
    }
  }
  if (changed) noteChangedTile(col, row);
}

void Map::noteChangedTile(int col, int row) {
  std::lock_guard lock(mutex_);
  changedTiles_.emplace_back(col, row);
}

void Map::rebuildCellMasks() {
  editCounter.fetch_add(1);
  weathering.clear();
  if (cellKind.empty()) return;
  // Zeroing first removes ice too, which updateCellMask on its own would keep.
  std::fill(cellKind.begin(), cellKind.end(), uint8_t(0));
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) updateCellMask(col, row);
  // Locked only after the loop, because updateCellMask takes the same non-recursive mutex through
  // noteChangedTile. The single notes collected by the loop are dropped, as the flag covers them.
  std::lock_guard lock(mutex_);
  changedTiles_.clear();
  allChanged_ = true;
}

void Map::takeChangedTiles(std::vector<TilePosition>& out, bool& allChanged) {
  std::lock_guard lock(mutex_);
  // The caller's old vector becomes the new list, so its capacity is reused and its previous
  // contents are discarded. A tile changed twice since the last call can appear twice.
  out.swap(changedTiles_);
  changedTiles_.clear();
  allChanged = allChanged_;
  allChanged_ = false;
}

void Map::findTiles(int kind, std::vector<uint64_t>& out) const {
  for (const auto& layer : layers)
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        if (layer[tileIndex(col, row)] == kind) out.push_back((uint64_t(uint32_t(row)) << 32) | uint32_t(col));
}

bool Map::isTileEmpty(int col, int row, int layer) const {
  return containsTile(col, row) && isLayer(layer) && layers[layer][tileIndex(col, row)] == 0;
}

bool Map::isCellFree(int col, int row) const { return containsTile(col, row) && occupancy[tileIndex(col, row)] == 0; }

void Map::setOccupancy(int col, int row, uint16_t value) {
  if (containsTile(col, row)) occupancy[tileIndex(col, row)] = value;
}

void Map::computeSurfaceRows(int firstCol, int lastCol) {
  if (surfaceRows.size() != size_t(width)) surfaceRows.resize(size_t(width), 0);
  if (firstCol < 0) firstCol = 0;
  if (lastCol > width - 1) lastCol = width - 1;
  for (int col = firstCol; col <= lastCol; ++col) {
    // A column without any solid tile ends with row equal to height, which matches no tile.
    int row = 0;
    while (row < height && solidMask(col, row) == 0) ++row;
    surfaceRows[size_t(col)] = row;
  }
}

bool Map::isOpenAboveSurface(int col, int row) const {
  // Samples one cell in the tile above: for row 10, y is 77, the sixth of that tile's cell rows
  // 72..79. Water or ice there closes the surface; above the map's top it counts as open.
  int y = row * CellsPerTile - 3;
  int x = col * CellsPerTile + 4;
  if (y < 0 || y >= cellHeight || x < 0 || x >= cellWidth) return true;
  size_t index = cellIndex(x, y);
  if (tn::LoadRelaxed(wetFlags[index]) != 0) return false;
  return tn::LoadRelaxed(cellKind[index]) != 2;
}

bool Map::isSurfaceEarth(int col, int row) const {
  // Relies on computeSurfaceRows having run for this column since its last edit; an outdated row
  // gives a wrong answer.
  if (!containsTile(col, row) || surfaceRows.size() != size_t(width) || surfaceRows[size_t(col)] != row) return false;
  size_t index = tileIndex(col, row);
  bool ground = false;
  // One ground kind in any layer is enough, but another kind with solid cells in any layer rules
  // the tile out. Shapeless kinds are ignored.
  for (const auto& layer : layers) {
    uint16_t kind = layer[index];
    if (isGroundForSurface(kind))
      ground = true;
    else if (kindMask(kind) != 0)
      return false;
  }
  return ground && isOpenAboveSurface(col, row);
}

bool Map::isTileBelowOpen(int col, int row) const {
  if (row <= 0) return true;
  // Bits 56..63 are the bottom cell row of the tile above; a single gap among those eight cells is
  // enough for true.
  return (solidMask(col, row - 1) >> 56) != 0xFF;
}

void Map::dumpLayer0() const {
  std::printf("W: %d   H: %d\n", width, height);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) std::printf("%04x ", unsigned(layers[0][tileIndex(col, row)]));
    std::printf("\n");
  }
}
