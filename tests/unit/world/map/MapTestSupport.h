// Helpers of the map tests: a map with simple known shapes, and capturing log lines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "FileText.h"
#include "world/map/Map.h"
#include "util/CorvanLog.h"

namespace tn::test {

// The default map file's layout: four layers of 512 x 150 tiles, then the state blob's length.
constexpr size_t kLayerBytes = size_t(512) * 150 * 2;
constexpr size_t kLengthOffset = 64 + 4 * kLayerBytes;

constexpr uint64_t kAllCells = ~uint64_t(0);
constexpr uint64_t kCulvertShape = 0x0000FFFFFFFFFFFFull;    // open bottom two cell rows
constexpr uint64_t kOpenTopShape = 0xFFFFFFFF00000000ull;    // open top four cell rows

// A map of the given size whose tile set gives every kind a full shape, except the two culverts.
// Kinds with the "no shape" rule keep their full frame mask, so the rule itself is exercised.
inline std::unique_ptr<Map> MakeShapedMap(int width = 8, int height = 6) {
  auto map = std::make_unique<Map>();
  map->resize(width, height);
  std::vector<uint64_t> masks(TileKindCount, kAllCells);
  masks[TileEmpty] = 0;
  masks[TileCulvert] = kCulvertShape;
  masks[TileCulvertOpenTop] = kOpenTopShape;
  map->setKindMasks(masks);
  map->rebuildCellMasks();
  return map;
}

inline uint8_t CellAt(const Map& map, int x, int y) { return map.cellKind[map.cellIndex(x, y)]; }

// Sends the log to a temporary file while alive; text() returns what was written.
class LogCapture {
 public:
  LogCapture() : file_(std::tmpfile()) { CorvanSetLogFile(file_); }
  ~LogCapture() {
    CorvanSetLogFile(stdout);
    std::fclose(file_);
  }
  std::string text() const { return ReadStreamText(file_); }

 private:
  std::FILE* file_;
};

}  // namespace tn::test
