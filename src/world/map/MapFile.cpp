// Reading and writing the map file; a save goes to a temporary file that replaces the old map at once.
#include "world/map/MapFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "world/map/Map.h"
#include "util/CorvanLog.h"

namespace {
// Bytes from the current position to the end of the file; 0 when it cannot be told.
uint64_t bytesLeft(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end > here ? uint64_t(end - here) : 0;
}

// A fresh file beside `path`, opened for writing; its name goes to `tempPath`.
std::FILE* openTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* file = ::fdopen(fd, "wb");
      if (file) return file;
      ::close(fd);
      std::remove(tempPath.c_str());
      return nullptr;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

void putLittle16(uint8_t* out, uint16_t value) {
  out[0] = uint8_t(value);
  out[1] = uint8_t(value >> 8);
}
}  // namespace

bool Map::save(const std::string& path, const std::vector<uint8_t>& blob) {
  std::error_code ignored;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

  std::string tempPath;
  std::FILE* file = openTempBeside(path, tempPath);
  if (!file) {
    TN_LOG(LogError, "Can't write map '%s'", path.c_str());
    return false;
  }

  bool ok = true;
  uint8_t header[MapFileHeaderSize] = {};
  std::memcpy(header, MapFileTag, sizeof MapFileTag);
  header[4] = MapFileVersion;
  ok = ok && std::fwrite(header, 1, sizeof header, file) == sizeof header;

  std::vector<uint8_t> row(size_t(width) * 2);
  for (const auto& layer : layers) {
    for (int r = 0; r < height && ok; ++r) {
      for (int c = 0; c < width; ++c) putLittle16(&row[size_t(c) * 2], layer[tileIndex(c, r)]);
      ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
  }

  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(uint64_t(blob.size()) >> (8 * i));
  ok = ok && std::fwrite(length, 1, sizeof length, file) == sizeof length;
  if (!blob.empty()) ok = ok && std::fwrite(blob.data(), 1, blob.size(), file) == blob.size();
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(::fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  // The old map is replaced only by a completely written file.
  ok = ok && std::rename(tempPath.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(tempPath.c_str());
    TN_LOG(LogError, "Error writing map '%s'", path.c_str());
    return false;
  }
  currentPath = path;
  return true;
}

bool Map::load(const std::string& path) {
  clear();
  stateBlob.clear();

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    TN_LOG(LogInfo, "Map '%s' not found, starting with an empty map", path.c_str());
    resize(MapFileWidth, MapFileHeight);
    rebuildCellMasks();
    currentPath = path;
    return false;
  }

  uint8_t header[MapFileHeaderSize] = {};
  size_t headerRead = std::fread(header, 1, sizeof header, file);
  int version = 0;
  if (headerRead >= 5 && std::memcmp(header, MapFileTag, sizeof MapFileTag) == 0) version = header[4];

  resize(MapFileWidth, MapFileHeight);
  bulkLoading = true;
  long dropped = 0;
  bool atEnd = false;
  std::vector<uint8_t> row(size_t(width) * 2);
  for (int layer = 0; layer < LayerCount; ++layer) {
    for (int r = 0; r < height; ++r) {
      std::fill(row.begin(), row.end(), uint8_t(0));
      if (!atEnd) atEnd = std::fread(row.data(), 1, row.size(), file) != row.size();
      for (int c = 0; c < width; ++c) {
        uint16_t kind = uint16_t(row[size_t(c) * 2] | (row[size_t(c) * 2 + 1] << 8));
        if (IsWaterLevelKind(kind)) {
          kind = TileEmpty;
          ++dropped;
        }
        putTile(c, r, kind, layer);
      }
    }
  }
  bulkLoading = false;
  if (dropped > 0) TN_LOG(LogInfo, "Map %s: removed %ld old water level tiles (free tile slots)", path.c_str(), dropped);
  rebuildCellMasks();

  bool hasBlob = true;
  if (version == 0 || version == 1) {
    std::fseek(file, long(cellWidth) * long(cellHeight) * MapFileOldCellBytes, SEEK_CUR);
    hasBlob = version == 1;
  }
  if (hasBlob) {
    uint8_t lengthBytes[8];
    if (std::fread(lengthBytes, 1, sizeof lengthBytes, file) == sizeof lengthBytes) {
      uint64_t length = 0;
      for (int i = 0; i < 8; ++i) length |= uint64_t(lengthBytes[i]) << (8 * i);
      // A length beyond the end of the file is a damaged file: no blob rather than a huge allocation.
      if (length >= 1 && length <= MapFileMaxBlobLength && length <= bytesLeft(file)) {
        stateBlob.resize(size_t(length));
        if (std::fread(stateBlob.data(), 1, stateBlob.size(), file) != stateBlob.size()) stateBlob.clear();
      }
    }
  }
  std::fclose(file);
  currentPath = path;
  return true;
}

bool Map::reload() {
  std::string path = currentPath;
  return load(path);
}
