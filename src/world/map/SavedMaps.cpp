// Saved maps on disk: listing them newest first, and turning names into paths and back.
#include "world/map/SavedMaps.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {
// Lists the map files on disk and converts between a world's name and its path. ListSavedMaps
// gathers the default map and the folder's files through entryFor, which labels each entry with
// MapDisplayName, and then sorts them by write time. The file-system queries report through an
// error_code, so a missing folder or a vanished file only shortens the list. Both name conversions
// share the prefix and extension below and undo each other for plain names.
const std::string kMapsPrefix = std::string(SavedMapsFolder) + "/";
const std::string kExtension = ".map";

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::optional<SavedMapEntry> entryFor(const fs::path& path) {
  std::error_code error;
  auto size = fs::file_size(path, error);
  // The file can disappear between the directory scan and these two queries; either failure drops
  // the entry.
  if (error) return std::nullopt;
  auto modified = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  SavedMapEntry entry;
  entry.path = path.generic_string();
  entry.displayName = MapDisplayName(entry.path);
  entry.size = int64_t(size);
  entry.modified = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
  return entry;
}
}  // namespace

std::vector<SavedMapEntry> ListSavedMaps() {
  std::vector<SavedMapEntry> list;
  std::error_code error;
  if (fs::is_regular_file(DefaultMapPath, error))
    if (auto entry = entryFor(DefaultMapPath)) list.push_back(*entry);

  if (fs::is_directory(SavedMapsFolder, error)) {
    fs::directory_iterator it(SavedMapsFolder, error), end;
    for (; !error && it != end; it.increment(error)) {
      std::error_code statusError;
      if (!it->is_regular_file(statusError) || statusError) continue;
      if (it->path().extension() != kExtension) continue;
      // Built from the folder constant so that the path begins with the very prefix MapDisplayName
      // strips.
      if (auto entry = entryFor(fs::path(SavedMapsFolder) / it->path().filename())) list.push_back(*entry);
    }
  }
  // The default map is sorted in with the rest; on equal write times it stays ahead because it was
  // added first.
  std::stable_sort(list.begin(), list.end(),
                   [](const SavedMapEntry& a, const SavedMapEntry& b) { return a.modified > b.modified; });
  return list;
}

bool MapFileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string MapDisplayName(const std::string& path) {
  // At least one character must remain between prefix and extension, so "data/maps/.map" comes
  // back unchanged.
  if (path.size() <= kMapsPrefix.size() + kExtension.size() || path.compare(0, kMapsPrefix.size(), kMapsPrefix) != 0 ||
      !endsWith(path, kExtension))
    return path;
  std::string name = path.substr(kMapsPrefix.size(), path.size() - kMapsPrefix.size() - kExtension.size());
  // A file in a subfolder keeps its full path, since MapPathFromName would not turn "a/b" back
  // into one.
  return name.find('/') == std::string::npos ? name : path;
}

std::string MapPathFromName(const std::string& name) {
  bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
  // The strict size test makes ".map" alone a plain name, giving "data/maps/.map.map".
  bool hasExtension = name.size() > kExtension.size() && endsWith(name, kExtension);
  return plain && !hasExtension ? kMapsPrefix + name + kExtension : name;
}
