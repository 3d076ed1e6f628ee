// The map's name in the window title: its display name, also when the map was given as a path.
#pragma once

#include <filesystem>
#include <string>

// MapDisplayName of the path; an absolute path inside the program's folder, or else inside the folder
// the program was started in, is first made relative to it ("/x/build/data/maps/tal.map" -> "tal").
// An empty folder is skipped; a path outside both stays whole.
std::string MapTitleName(const std::string& path, const std::filesystem::path& programDir,
                         const std::filesystem::path& startDir);
