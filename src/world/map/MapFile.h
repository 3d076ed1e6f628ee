// Layout of the map file: a 64-byte header, four tile layers, the blob length and the water-state blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/state/WaterStateSize.h"

constexpr char MapFileTag[4] = {'T', 'N', 'S', 'M'};
constexpr uint8_t MapFileVersion = 2;
constexpr int MapFileHeaderSize = 64;
// Versions 0 and 1 carried 7 bytes per cell after the tile layers.
constexpr int MapFileOldCellBytes = 7;
// The reader always takes this many tiles (the file has no size fields).
constexpr int MapFileWidth = 512;
constexpr int MapFileHeight = 150;
// Largest blob length a reader accepts: the largest water state of the map's grid.
constexpr uint64_t MapFileCellsPerTile = 8;
constexpr uint64_t MapFileMaxBlobLength =
    tn::LargestWaterStateBytes(MapFileWidth * MapFileCellsPerTile, MapFileHeight * MapFileCellsPerTile);
constexpr int MapFileLayerCount = 4;
// A version-0 map file holds exactly this many bytes: header, tile layers and the old cell layers. Its
// writer did not always write the tag, and no text file or newer map of the grid has this length by
// chance, so a file without the tag is read as version 0 only when it has this length; a tagged one
// with version byte 0 and another length is a newer map that lost a bit: damaged, never saved over.
constexpr uint64_t MapFileVersionZeroSize =
    MapFileHeaderSize + uint64_t(MapFileLayerCount) * MapFileWidth * MapFileHeight * 2 +
    uint64_t(MapFileWidth) * MapFileHeight * MapFileCellsPerTile * MapFileCellsPerTile * MapFileOldCellBytes;
// The largest map file of any version: header, tile layers, the old cell layers (versions 0 and 1), the
// blob length and the largest blob. A larger file is no map and is refused before anything is read.
constexpr uint64_t MapFileLargestSize =
    MapFileHeaderSize + uint64_t(MapFileLayerCount) * MapFileWidth * MapFileHeight * 2 +
    uint64_t(MapFileWidth) * MapFileHeight * MapFileCellsPerTile * MapFileCellsPerTile * MapFileOldCellBytes + 8 +
    MapFileMaxBlobLength;

// What Map::load found at its path.
enum class MapFileStatus {
  Read,     // a whole map file: tiles and, where the version has one, the complete water state
  New,      // no file: an empty map that may be saved there
  Empty,    // an empty file: an empty map that may be saved there
  Damaged,  // a map file cut short or with a wrong blob length: the tiles found, no water state
  Refused,  // not a map file this program reads (or not readable at all): nothing was taken from it
};

// Map::load's outcome, the one place it is told.
struct MapFileRead {
  MapFileStatus status = MapFileStatus::New;
  std::string problem;             // why the file was refused, or where a damaged one stops being whole
  std::vector<uint8_t> stateBlob;  // the water-state blob of a whole file (none in a version-0 file)

  // A map file was read (also an empty or a damaged one); false for no file and a refused one.
  bool read() const {
    return status == MapFileStatus::Read || status == MapFileStatus::Empty || status == MapFileStatus::Damaged;
  }
};

// What a save of the map file came to: written, or why not (the replies and the log name the reason).
struct MapFileWrite {
  bool saved = false;
  std::string problem;  // why the file was not written; empty when it was

  explicit operator bool() const { return saved; }
};
