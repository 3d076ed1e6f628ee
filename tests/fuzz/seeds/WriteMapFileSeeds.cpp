// Writes the map-file fuzz target's corpus: maps of every version the reader knows, made from a world
// the simulation saved itself, and damaged ones; each is then loaded and must come out as it was made to.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"
#include "world/map/Map.h"
#include "world/map/MapFile.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Result = LoadOutcome::Result;

constexpr size_t kLayersAt = MapFileHeaderSize;
constexpr size_t kLengthAt = kLayersAt + size_t(MapFileLayerCount) * MapFileWidth * MapFileHeight * 2;
constexpr uint64_t kOldCellBytes = MapFileVersionZeroSize - kLengthAt;
// Ticks before the save, so that the state holds water on the move, not only water at rest.
constexpr int kTicksBeforeSave = 20;

// A map file as head, a run of zero bytes (the old cell layers, written as a hole) and tail.
struct MapSeed {
  std::string name;
  Bytes head;
  uint64_t zeros = 0;
  Bytes tail;
  Result expected = Result::Whole;
};

Bytes Slice(const Bytes& bytes, size_t from, size_t to) { return Bytes(bytes.begin() + long(from), bytes.begin() + long(to)); }

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes LittleEndian64(uint64_t value) {
  Bytes bytes(8);
  for (int i = 0; i < 8; ++i) bytes[size_t(i)] = uint8_t(value >> (8 * i));
  return bytes;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteSeed(const std::string& path, const MapSeed& seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(seed.head.data(), 1, seed.head.size(), file) == seed.head.size();
  ok = ok && std::fseek(file, long(seed.zeros), SEEK_CUR) == 0;
  ok = ok && (seed.tail.empty() || std::fwrite(seed.tail.data(), 1, seed.tail.size(), file) == seed.tail.size());
  ok = ok && std::fflush(file) == 0;
  // A hole at the end is no byte of the file until the size says so.
  ok = ok && ::ftruncate(::fileno(file), off_t(seed.head.size() + seed.zeros + seed.tail.size())) == 0;
  return std::fclose(file) == 0 && ok;
}

const char* ResultName(Result result) {
  switch (result) {
    case Result::Whole: return "whole";
    case Result::New: return "new";
    case Result::NotWhole: return "not whole";
    case Result::Refused: return "refused";
  }
  return "?";
}

// The world the simulation saves, with its file's bytes: a meadow with ponds, soil and walkers.
Bytes SavedMeadow(Map& map, Simulation& ca, const std::string& scratch) {
  tn::BuildScenario(tn::Scenario::Meadow, map, ca);
  for (int tick = 0; tick < kTicksBeforeSave; ++tick) ca.step();
  if (!ca.saveMap(scratch)) return {};
  Bytes bytes = ReadBytes(scratch);
  std::remove(scratch.c_str());
  return bytes;
}

std::vector<MapSeed> MakeSeeds(const Bytes& v2) {
  const Bytes header = Slice(v2, 0, kLayersAt), tiles = Slice(v2, kLayersAt, kLengthAt);
  const Bytes blob = Slice(v2, kLengthAt + 8, v2.size());
  auto withVersion = [&](uint8_t version) {
    Bytes head = header;
    head[4] = version;
    return Joined(head, tiles);
  };
  Bytes otherGrid = blob;  // the state of a grid 4000 cells wide
  otherGrid[8] = uint8_t(4000 & 0xFF);
  otherGrid[9] = uint8_t(4000 >> 8);
  // In every layer: water-level tiles of old maps, the last kind, kinds past the tile set, every bit set.
  Bytes oldTiles = tiles;
  constexpr size_t kLayerTiles = size_t(MapFileWidth) * MapFileHeight;
  for (size_t layer = 0; layer < size_t(MapFileLayerCount); ++layer) {
    size_t at = layer * kLayerTiles + layer * 37;
    for (const unsigned kind : {7u, 22u, 41u, 42u, 0x7FFFu, 0xFFFFu}) {
      oldTiles[at * 2] = uint8_t(kind);
      oldTiles[at * 2 + 1] = uint8_t(kind >> 8);
      ++at;
    }
  }
  const Bytes untagged(MapFileHeaderSize, 0);
  return {
      // Whole maps of each version: version 2 as saved, 1 with the old cell layers before the state,
      // 0 with them and no state (with its tag, and without, as some old writers left it).
      {"v2-meadow.map", v2, 0, {}, Result::Whole},
      {"v2-without-water.map", Joined(withVersion(2), LittleEndian64(0)), 0, {}, Result::Whole},
      {"v2-old-tile-kinds.map", Joined(Joined(header, oldTiles), LittleEndian64(0)), 0, {}, Result::Whole},
      {"v2-trailing-byte.map", Joined(v2, {0x5A}), 0, {}, Result::Whole},
      {"v1-meadow.map", withVersion(1), kOldCellBytes, Joined(LittleEndian64(blob.size()), blob), Result::Whole},
      {"v0-tagged.map", withVersion(0), kOldCellBytes, {}, Result::Whole},
      {"v0-untagged.map", Joined(untagged, tiles), kOldCellBytes, {}, Result::Whole},
      // Damaged: the tiles are taken, the water state is not.
      {"v2-header-only.map", Slice(v2, 0, kLayersAt), 0, {}, Result::NotWhole},
      {"v2-cut-in-tiles.map", Slice(v2, 0, kLayersAt + 1001), 0, {}, Result::NotWhole},
      {"v2-cut-before-length.map", withVersion(2), 0, {}, Result::NotWhole},
      {"v2-cut-in-length.map", Slice(v2, 0, kLengthAt + 5), 0, {}, Result::NotWhole},
      {"v2-blob-one-byte-short.map", Slice(v2, 0, v2.size() - 1), 0, {}, Result::NotWhole},
      {"v2-blob-length-huge.map", Joined(Joined(withVersion(2), LittleEndian64(~uint64_t(0))), blob), 0, {}, Result::NotWhole},
      {"v2-blob-length-1e12.map", Joined(Joined(withVersion(2), LittleEndian64(1000000000000ull)), blob), 0, {},
       Result::NotWhole},
      {"v2-blob-length-zero-then-bytes.map", Joined(Joined(withVersion(2), LittleEndian64(0)), blob), 0, {},
       Result::NotWhole},
      {"v2-state-of-another-grid.map", Joined(Joined(withVersion(2), LittleEndian64(otherGrid.size())), otherGrid), 0,
       {}, Result::NotWhole},
      {"v1-cut-in-old-cells.map", withVersion(1), 1000, {}, Result::NotWhole},
      // Refused: nothing is taken from them.
      {"version-3.map", Joined(withVersion(3), LittleEndian64(blob.size())), 0, blob, Result::Refused},
      {"version-255.map", Slice(withVersion(255), 0, kLayersAt), 0, {}, Result::Refused},
      {"tag-cut.map", Slice(v2, 0, 3), 0, {}, Result::Refused},
      {"no-tag.map", {'n', 'o', ' ', 'm', 'a', 'p', '\n'}, 0, {}, Result::Refused},
      {"untagged-one-byte-short-of-v0.map", Joined(untagged, tiles), kOldCellBytes - 1, {}, Result::Refused},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  auto map = std::make_unique<Map>();
  auto ca = std::make_unique<Simulation>();
  const std::string scratch = folder + "/.meadow-" + std::to_string(::getpid()) + ".tmp";
  const Bytes v2 = SavedMeadow(*map, *ca, scratch);
  if (v2.size() <= kLengthAt + 8) {
    std::fprintf(stderr, "cannot save the meadow through %s\n", scratch.c_str());
    return 1;
  }
  int failures = 0;
  for (const MapSeed& seed : MakeSeeds(v2)) {
    const std::string path = folder + "/" + seed.name;
    if (!WriteSeed(path, seed)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // A seed that no longer reads as it was made reaches another part of the reader: say so.
    const LoadOutcome outcome = ca->loadMap(path);
    const bool asMade = outcome.result == seed.expected;
    std::printf("%-40s %10llu bytes  %s%s%s\n", seed.name.c_str(),
                static_cast<unsigned long long>(seed.head.size() + seed.zeros + seed.tail.size()),
                ResultName(outcome.result), asMade ? "" : ", made to be ", asMade ? "" : ResultName(seed.expected));
    if (!asMade) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
