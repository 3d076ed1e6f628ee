// Layout of the map file: a 64-byte header, four tile layers, the blob length and the water-state blob.
#pragma once

#include <cstdint>

constexpr char MapFileTag[4] = {'T', 'N', 'S', 'M'};
constexpr uint8_t MapFileVersion = 2;
constexpr int MapFileHeaderSize = 64;
// Versions 0 and 1 carried 7 bytes per cell after the tile layers.
constexpr int MapFileOldCellBytes = 7;
// The reader always takes this many tiles (the file has no size fields).
constexpr int MapFileWidth = 512;
constexpr int MapFileHeight = 150;
// Largest blob length a reader accepts.
constexpr uint64_t MapFileMaxBlobLength = 0xFFFFFFFFull;

// What the last Map::load found at its path.
enum class MapFileStatus {
  Read,     // a whole map file: tiles and, where the version has one, the complete water state
  New,      // no file, or an empty one: an empty map that may be saved there
  Damaged,  // a map file cut short or with a wrong blob length: the tiles found, no water state
  Refused,  // not a map file this program reads (or not readable at all): nothing was taken from it
};
