// The map's name in the window title.
#include "engine/WindowTitle.h"

#include "world/map/SavedMaps.h"

namespace {
// The path relative to the folder when it lies inside it, else empty.
std::filesystem::path InsideFolder(const std::filesystem::path& path, std::filesystem::path folder) {
  if (folder.empty()) return {};
  folder = folder.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "/x/build/" -> "/x/build"
  std::filesystem::path relative = path.lexically_relative(folder);
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative;
}
}  // namespace

std::string MapTitleName(const std::string& path, const std::filesystem::path& programDir,
                         const std::filesystem::path& startDir) {
  const std::filesystem::path given(path);
  if (given.is_absolute()) {
    const std::filesystem::path normal = given.lexically_normal();
    for (const std::filesystem::path& folder : {programDir, startDir}) {
      const std::filesystem::path relative = InsideFolder(normal, folder);
      if (!relative.empty()) return MapDisplayName(relative.generic_string());
    }
  }
  return MapDisplayName(path);
}
