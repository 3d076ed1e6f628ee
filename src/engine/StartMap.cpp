// The default landscape in place of a missing default map, and the notices of a missing map.
#include "engine/StartMap.h"

#include <filesystem>

MissingMapNotice NoticeOfMissingMap(const std::string& name, bool landscape) {
  if (landscape)
    return {name + " fehlte:\nStandardlandschaft neu angelegt",
            name + " did not exist: started the default landscape there"};
  return {"Karte \"" + name + "\" gab es nicht:\nneue leere Karte begonnen",
          "Map '" + name + "' did not exist: started a new empty map"};
}

bool InstallDefaultLandscape(const std::string& landscapePath, const std::string& mapPath) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_regular_file(landscapePath, error)) return false;
  // Into a file of its own first, so that a copy cut short never stands as the map.
  const fs::path target(mapPath);
  const fs::path part = target.string() + ".landscape-part";
  if (!fs::copy_file(landscapePath, part, fs::copy_options::overwrite_existing, error)) {
    fs::remove(part, error);
    return false;
  }
  if (fs::exists(fs::symlink_status(target, error))) {
    fs::remove(part, error);
    return false;
  }
  fs::rename(part, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return false;
  }
  return true;
}
