// The map a run starts with when its file is missing: the default landscape for the default map, else
// a new empty map; and what the window says about it.
#pragma once

#include <string>

// The landscape the build generates (tools/defaultmap), in the program's folder.
inline constexpr const char* DefaultLandscapePath = "generated/game.map";

struct MissingMapNotice {
  std::string window;   // the message line (German, Latin-1 when shown)
  std::string console;  // the console and the log (English)
};

// name: the map's name as the window title shows it; landscape: the default landscape was started there.
MissingMapNotice NoticeOfMissingMap(const std::string& name, bool landscape);

// Copies the default landscape to the missing default map; false when there is none to copy or the copy
// fails (the run then starts an empty map). Never replaces an existing file.
bool InstallDefaultLandscape(const std::string& landscapePath, const std::string& mapPath);
