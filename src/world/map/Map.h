// The tile world: four layers of tile kinds, the cell layers derived from them, editing and change notice.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "world/map/Hose.h"
#include "world/map/MapFile.h"
#include "world/map/MapFileLock.h"
#include "world/map/TileKind.h"

// Slow overgrowth of one tile, advanced by the simulation time while the tile is drawn.
struct TileWeathering {
  float grass = 0.0f;  // 0..1
  float rim = 0.0f;    // 0..1
  double time = 0.0;
  bool valid = false;
};

// A colour as three plain bytes (the drawing turns it into its own colour type).
struct MapColour {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  bool operator==(const MapColour&) const = default;
};

// (tile column, tile row)
using TilePosition = std::pair<int32_t, int32_t>;

// Results of Map::placeTile.
enum PlaceResult : int {
  PlaceDone = 0,
  PlaceOutsideMap = 1,
  PlaceBadLayer = 2,
  PlaceRefusedKind = 3,
};

class Map {
 public:
  static constexpr int LayerCount = 4;
  static constexpr int CellsPerTile = 8;
  static constexpr int DefaultWidth = 512;
  static constexpr int DefaultHeight = 150;

  Map();
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // --- data (read by the simulation and the engine) ---
  int32_t width = 0;  // tiles
  int32_t height = 0;
  int32_t cellWidth = 0;  // width x 8
  int32_t cellHeight = 0;
  int32_t kindCount = 0;                // entries of kindMasks; 0 until a tile set is loaded
  std::string currentPath;              // map file last loaded or saved
  // The program's own map (not the tests' maps): loads and saves take the file's lock, and a file whose
  // lock another program holds is neither loaded nor saved over.
  bool lockFiles = false;
  MapFileLock fileLock;                 // the lock of currentPath's file while this program holds it
  // Tile layers 0..3, each height x width, row-major.
  std::array<std::vector<uint16_t>, LayerCount> layers;
  // Cell layer 0: cellHeight x cellWidth, row-major; 0 open, 1 solid by a tile shape, 2 ice.
  // Cell layer 1: the simulation's current wet flags (non-zero: the cell holds water).
  // Both are written by the water thread and by edits under the simulation lock, and read unlocked by
  // the refresh thread and the main thread's drawing: those reads and writes use tn::LoadRelaxed and
  // tn::StoreRelaxed. Resizes and whole rewrites happen only with the refresh pass held.
  std::vector<uint8_t> cellKind;
  std::vector<uint8_t> wetFlags;
  // Raised with every write to a tile layer and every rebuild; the simulation polls it.
  std::atomic<int32_t> editCounter{1};
  std::vector<uint64_t> kindMasks;  // cell-shape mask per kind, bit row x 8 + column
  std::vector<int32_t> surfaceRows;  // first solid row per column (kept by the drawing)
  std::vector<TileWeathering> weathering;  // one per tile once the drawing sized it
  double time = 0.0;                  // simulation total time, copied in before drawing
  MapColour tint;                     // the season's grass tint, written once a frame; white at first
  std::vector<uint16_t> occupancy;    // height x width; written by the engine's sprites, 0 = free
  bool bulkLoading = false;           // while a file is read: no cell updates, no hose joining

  // --- size and contents ---
  void resize(int newWidth, int newHeight);
  void clear();
  bool containsTile(int col, int row) const { return col >= 0 && row >= 0 && col < width && row < height; }
  static bool isLayer(int layer) { return layer >= 0 && layer < LayerCount; }
  size_t tileIndex(int col, int row) const { return size_t(row) * size_t(width) + size_t(col); }
  size_t cellIndex(int x, int y) const { return size_t(y) * size_t(cellWidth) + size_t(x); }

  // The kind in that layer; -1 outside the map or for a layer other than 0..3.
  int tileAt(int col, int row, int layer) const;
  // putTile when the tile lies inside the map and the layer is 0..3; nothing otherwise.
  void setTile(int col, int row, int kind, int layer);
  // The raw write: counter, cell layer, weathering, hose joining. Ignores positions outside the map.
  void putTile(int col, int row, uint16_t kind, int layer);
  // Placement by tools and console: refuses kinds 7..22, keeps hose pieces in their own layer.
  int placeTile(int col, int row, uint16_t kind, int layer);

  // --- shapes and cell layers ---
  // Installs the cell-shape masks of the tile set (kindCount follows); call rebuildCellMasks after.
  void setKindMasks(std::vector<uint64_t> masks);
  uint64_t kindMask(uint16_t kind) const;
  uint64_t solidMask(int col, int row) const;
  void updateCellMask(int col, int row);
  void rebuildCellMasks();
  // Hands over the tiles whose cell bytes changed and the all-changed flag; clears both here.
  void takeChangedTiles(std::vector<TilePosition>& out, bool& allChanged);

  // Appends every tile of that kind, layer by layer, packed as (row << 32) | col.
  void findTiles(int kind, std::vector<uint64_t>& out) const;
  // False outside the map or for a layer other than 0..3.
  bool isTileEmpty(int col, int row, int layer) const;
  bool isCellFree(int col, int row) const;
  void setOccupancy(int col, int row, uint16_t value);

  // --- surface tests ---
  // Recomputes surfaceRows for the columns firstCol..lastCol (clipped); sizes the list to the width.
  void computeSurfaceRows(int firstCol, int lastCol);
  bool isSurfaceEarth(int col, int row) const;
  bool isOpenAboveSurface(int col, int row) const;
  bool isTileBelowOpen(int col, int row) const;
  void dumpLayer0() const;

  // --- hoses (Hose.h) ---
  int hoseLayerAt(int col, int row) const;
  bool isPumpAt(int col, int row) const;
  int hoseMaskAt(int col, int row) const;
  void joinHose(int col, int row);
  void traceHose(int col, int row, std::vector<HoseOpenEnd>& openEnds, std::vector<HoseCell>& cells) const;

  // --- map file ---
  // Writes a temporary file beside the target and renames it over; a symlink is written through to
  // its target, and a target that exists but is no regular file is never replaced.
  MapFileWrite save(const std::string& path, const std::vector<uint8_t>& blob);
  // Reads the map file at path and says what it found. A file that is no map file is refused and leaves
  // the map and its path as they were; so is a file another program holds.
  MapFileRead load(const std::string& path);
  MapFileRead reload();

 private:
  // Load outcomes: a file that is not read at all, and a new empty map at the path.
  MapFileRead refuseFile(const std::string& path, const std::string& reason);
  // A save that writes nothing: logged, with its reason.
  MapFileWrite refuseWrite(const std::string& path, const std::string& reason);
  MapFileRead readFile(const std::string& path);
  void startNewMap(const std::string& path);
  void noteChangedTile(int col, int row);
  // Counts the links a hose piece at (col, row) has of its own, ignoring the side `except`.
  int ownLinkCount(int col, int row, int32_t except) const;
  bool linksToward(int col, int row, int32_t fromDirection) const;

  std::mutex mutex_;  // guards changedTiles_ and allChanged_ only
  std::vector<TilePosition> changedTiles_;
  bool allChanged_ = false;
};

// The one Map of the program, created by the engine.
extern Map* g_world;
