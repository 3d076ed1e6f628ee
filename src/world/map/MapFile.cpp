// Reading and writing the map file; a save goes to a temporary file that replaces the old map at once.
#include "world/map/MapFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "world/map/Map.h"
#include "util/CorvanLog.h"
#include "util/SaveProgress.h"
#include "util/TemporaryName.h"

namespace fs = std::filesystem;

static_assert(Map::LayerCount == MapFileLayerCount && Map::CellsPerTile == int(MapFileCellsPerTile),
              "the map file's layout follows the map");

namespace {
// The map's operations as the log names them, whichever helper of theirs writes the line.
constexpr const char* kLoadOperation = "load";
constexpr const char* kSaveOperation = "save";
constexpr int kMostSymlinkHops = 40;  // as the kernel's own limit
// The water state is written in pieces of this size.
constexpr size_t kSavePiece = size_t(64) << 10;

// The file a save writes: a symlink is followed to its final target, also when that does not exist yet.
fs::path SaveTarget(const std::string& path) {
  fs::path target = path;
  for (int hop = 0; hop < kMostSymlinkHops; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(target, error))) break;
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Temporaries of this map left by saves whose process is gone (killed in the middle).
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  std::error_code error;
  fs::directory_iterator it(FolderOf(target), error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    if (tn::IsStaleTemporary(it->path().filename().string(), name)) fs::remove(it->path(), statusError);
  }
}

// A fresh file beside `target`, opened for writing; its name goes to `tempPath`. errno tells a failure.
std::FILE* openTempBeside(const fs::path& target, std::string& tempPath) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = (FolderOf(target) / tn::NextTemporaryName(target.filename().string())).string();
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* file = ::fdopen(fd, "wb");
      if (file) return file;
      const int error = errno;
      ::close(fd);
      std::remove(tempPath.c_str());
      errno = error;
      return nullptr;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// The rename is on disk only once its folder is.
void SyncFolder(const fs::path& target) {
  const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// True when the file starts with the map tag or is an old map without it (by its length); an empty file
// holds nothing a save could lose.
bool HoldsMapOrNothing(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char tag[sizeof MapFileTag] = {};
  struct stat info{};
  const bool sized = ::fstat(fd, &info) == 0;
  const ssize_t got = ::read(fd, tag, sizeof tag);
  ::close(fd);
  if (sized && uint64_t(info.st_size) == MapFileVersionZeroSize) return true;
  return got == 0 || (got == ssize_t(sizeof tag) && std::memcmp(tag, MapFileTag, sizeof tag) == 0);
}

void putLittle16(uint8_t* out, uint16_t value) {
  out[0] = uint8_t(value);
  out[1] = uint8_t(value >> 8);
}
}  // namespace

MapFileWrite Map::save(const std::string& path, const std::vector<uint8_t>& blob) {
  const fs::path target = SaveTarget(path);
  std::error_code statusError;
  const fs::file_status status = fs::status(target, statusError);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return refuseWrite(path, fs::is_directory(status) ? "it is a folder" : "it is not a regular file");
  }
  // A save replaces a map, never some other file that happens to have the name.
  const bool replacing = fs::exists(status);
  if (replacing && !HoldsMapOrNothing(target)) {
    return refuseWrite(path, "it is not a map file");
  }
  // Held through the rename: no other program takes the old file meanwhile.
  MapFileLock targetLock;
  if (replacing && lockFiles && !fileLock.holds(target.string()) &&
      targetLock.claim(target.string()) == MapFileLock::Claim::HeldElsewhere) {
    return refuseWrite(path, kMapInUseReason);
  }
  std::error_code ignored;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ignored);
  RemoveStaleTemporaries(target);

  std::string tempPath;
  std::FILE* file = openTempBeside(target, tempPath);
  if (!file) {
    return refuseWrite(path, std::strerror(errno));
  }

  // The first failure's reason is the one reported.
  int firstError = 0;
  auto check = [&firstError](bool good) {
    if (!good && firstError == 0) firstError = errno != 0 ? errno : EIO;
    return good;
  };
  errno = 0;
  // A replaced map keeps who may read it.
  struct stat old{};
  bool ok = !replacing || ::stat(target.c_str(), &old) != 0 || check(::fchmod(::fileno(file), old.st_mode & 07777) == 0);
  uint8_t header[MapFileHeaderSize] = {};
  std::memcpy(header, MapFileTag, sizeof MapFileTag);
  header[4] = MapFileVersion;
  // Every piece is counted as it is written: the program's end tells a long save that still writes
  // from one that hangs.
  auto put = [&](const uint8_t* bytes, size_t size) {
    ok = ok && check(std::fwrite(bytes, 1, size, file) == size);
    if (ok) tn::NoteSavedBytes(size);
  };
  put(header, sizeof header);

  std::vector<uint8_t> row(size_t(width) * 2);
  for (const auto& layer : layers) {
    for (int r = 0; r < height && ok; ++r) {
      for (int c = 0; c < width; ++c) putLittle16(&row[size_t(c) * 2], layer[tileIndex(c, r)]);
      put(row.data(), row.size());
    }
  }

  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(uint64_t(blob.size()) >> (8 * i));
  put(length, sizeof length);
  for (size_t at = 0; at < blob.size() && ok; at += kSavePiece) {
    put(blob.data() + at, std::min(kSavePiece, blob.size() - at));
  }
  ok = check(std::fflush(file) == 0) && ok;
  ok = check(::fsync(::fileno(file)) == 0) && ok;
  // The new file is locked before it takes the map's place, so the lock never leaves the map.
  MapFileLock writtenLock;
  if (ok && lockFiles) writtenLock.lockWritten(::fileno(file));
  ok = check(std::fclose(file) == 0) && ok;
  // The old map is replaced only by a completely written file.
  ok = ok && check(std::rename(tempPath.c_str(), target.c_str()) == 0);
  if (!ok) {
    std::remove(tempPath.c_str());
    const char* why = std::strerror(firstError);
    TN_LOG_AS(kSaveOperation, LogError, "Error writing map '%s': %s", path.c_str(), why);
    return {false, why};
  }
  SyncFolder(target);
  currentPath = path;
  if (lockFiles) fileLock = std::move(writtenLock);
  return {true, {}};
}

MapFileWrite Map::refuseWrite(const std::string& path, const std::string& reason) {
  TN_LOG_AS(kSaveOperation, LogError, "Can't write map '%s': %s", path.c_str(), reason.c_str());
  return {false, reason};
}

MapFileRead Map::refuseFile(const std::string& path, const std::string& reason) {
  TN_LOG_AS(kLoadOperation, LogError, "Map '%s' not loaded: %s", path.c_str(), reason.c_str());
  return {MapFileStatus::Refused, reason, {}};
}

void Map::startNewMap(const std::string& path) {
  clear();
  resize(MapFileWidth, MapFileHeight);
  rebuildCellMasks();
  currentPath = path;
}

MapFileRead Map::load(const std::string& path) {
  MapFileLock claimed;
  if (lockFiles && !fileLock.holds(path) && claimed.claim(path) == MapFileLock::Claim::HeldElsewhere)
    return refuseFile(path, kMapInUseReason);
  MapFileRead read = readFile(path);
  // The map read (or begun new) at the path is this program's now; a refused file changes nothing.
  if (lockFiles && read.status != MapFileStatus::Refused && !fileLock.holds(path)) fileLock = std::move(claimed);
  return read;
}

MapFileRead Map::readFile(const std::string& path) {
  // Non-blocking, so that a FIFO given as a map cannot hold the program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) return refuseFile(path, std::strerror(error));
    TN_LOG_AS(kLoadOperation, LogInfo, "Map '%s' not found, starting with an empty map", path.c_str());
    startNewMap(path);
    return {MapFileStatus::New, {}, {}};
  }
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuseFile(path, S_ISDIR(info.st_mode) ? "not a map file (a folder)" : "not a map file (not a regular file)");
  }
  if (info.st_size == 0) {
    ::close(fd);
    startNewMap(path);
    return {MapFileStatus::Empty, {}, {}};
  }
  // Judged by its size before a byte is read: a huge (or sparse) file is never taken into memory.
  if (uint64_t(info.st_size) > MapFileLargestSize) {
    ::close(fd);
    return refuseFile(path, "not a map file (" + std::to_string(info.st_size) + " bytes, a map file holds at most " +
                                std::to_string(MapFileLargestSize) + ")");
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    return refuseFile(path, std::strerror(error));
  }

  uint8_t header[MapFileHeaderSize] = {};
  const size_t headerRead = std::fread(header, 1, sizeof header, file);
  const bool tagged = headerRead >= 5 && std::memcmp(header, MapFileTag, sizeof MapFileTag) == 0;
  // Without the tag only an old map is read (as version 0); any other file is left alone, so the exit
  // save cannot replace a text file with a map.
  if (!tagged && uint64_t(info.st_size) != MapFileVersionZeroSize) {
    std::fclose(file);
    return refuseFile(path, "not a map file (no map header)");
  }
  const int version = tagged ? header[4] : 0;
  if (version > MapFileVersion) {
    std::fclose(file);
    return refuseFile(path, "not a map file (file version " + std::to_string(version) +
                                ", this program reads versions 0 to " + std::to_string(MapFileVersion) + ")");
  }

  clear();
  resize(MapFileWidth, MapFileHeight);
  bulkLoading = true;
  long dropped = 0;
  bool atEnd = headerRead < sizeof header;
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
  if (dropped > 0)
    TN_LOG_AS(kLoadOperation, LogInfo, "Map %s: removed %ld old water level tiles (free tile slots)", path.c_str(),
              dropped);
  rebuildCellMasks();

  // Where a damaged file stops being whole; empty while it is.
  std::string damage = atEnd ? "cut short in its tile layers" : "";
  std::vector<uint8_t> stateBlob;
  const bool hasBlob = version == 2 || version == 1;
  if ((version == 0 || version == 1) && damage.empty()) {
    // The old cell part must be there whole: a file that stops short of it is no old map but a damaged
    // one (a newer map whose version byte lost a bit reads as version 0 and would lose its water state).
    const long oldCells = long(cellWidth) * long(cellHeight) * MapFileOldCellBytes;
    const long here = std::ftell(file);
    if (here < 0 || info.st_size - here < oldCells) {
      damage = "cut short in its old cell layers (version " + std::to_string(version) + ")";
    } else if (version == 0 && uint64_t(info.st_size) != MapFileVersionZeroSize) {
      // A version-0 file ends there: what follows is a newer map's water state, which would be dropped.
      damage = "version byte 0, but " + std::to_string(info.st_size) + " bytes long (an old map holds exactly " +
               std::to_string(MapFileVersionZeroSize) + ")";
    }
    std::fseek(file, oldCells, SEEK_CUR);
  }
  if (hasBlob && damage.empty()) {
    uint8_t lengthBytes[8];
    const long here = std::ftell(file);
    const uint64_t bytesLeft = here >= 0 && uint64_t(info.st_size) > uint64_t(here) ? uint64_t(info.st_size) - uint64_t(here) : 0;
    if (bytesLeft < sizeof lengthBytes) {
      damage = "cut short before its water state";
    } else if (std::fread(lengthBytes, 1, sizeof lengthBytes, file) != sizeof lengthBytes) {
      damage = std::strerror(errno);
    } else {
      uint64_t length = 0;
      for (int i = 0; i < 8; ++i) length |= uint64_t(lengthBytes[i]) << (8 * i);
      // A length beyond the end of the file is a damaged file: no blob rather than a huge allocation;
      // so is a length of 0 with a water state after it, which would be dropped without a word.
      const uint64_t after = bytesLeft - sizeof lengthBytes;
      if (length > after || length > MapFileMaxBlobLength || (length == 0 && after > 0)) {
        damage = "its water state should hold " + std::to_string(length) + " bytes, the file has " +
                 std::to_string(bytesLeft - sizeof lengthBytes);
      } else if (length > 0) {
        stateBlob.resize(size_t(length));
        if (std::fread(stateBlob.data(), 1, stateBlob.size(), file) != stateBlob.size()) {
          stateBlob.clear();
          damage = "its water state could not be read";
        }
      }
    }
  }
  std::fclose(file);
  currentPath = path;
  if (!damage.empty()) {
    TN_LOG_AS(kLoadOperation, LogError,
              "Map '%s' is damaged (%s): its water state is not read, starting with an empty water world",
              path.c_str(), damage.c_str());
    return {MapFileStatus::Damaged, damage, {}};
  }
  return {MapFileStatus::Read, {}, std::move(stateBlob)};
}

MapFileRead Map::reload() {
  std::string path = currentPath;
  return load(path);
}
