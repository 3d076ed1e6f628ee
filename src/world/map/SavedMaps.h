// The list of saved maps and the conversions between a map's name and its path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The default world and the folder of named worlds, relative to the working directory.
constexpr const char* DefaultMapPath = "data/game.map";
constexpr const char* SavedMapsFolder = "data/maps";

struct SavedMapEntry {
  std::string displayName;  // MapDisplayName of the path
  std::string path;         // UTF-8, "/" separators
  int64_t size = 0;         // bytes
  int64_t modified = 0;     // last write time, nanoseconds on the file-system clock
};

// data/game.map when it exists, then every ".map" file of data/maps, newest first. Never throws.
std::vector<SavedMapEntry> ListSavedMaps();
// A regular file exists at the path; false for an empty path.
bool MapFileExists(const std::string& path);
// "data/maps/<name>.map" -> "<name>"; any other path unchanged.
std::string MapDisplayName(const std::string& path);
// A plain name -> "data/maps/<name>.map"; a path or a name ending in ".map" unchanged.
std::string MapPathFromName(const std::string& name);
