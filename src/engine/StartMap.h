// What the window, the console and the log say when the map a run starts with does not exist.
#pragma once

#include <string>

struct MissingMapNotice {
  std::string window;   // the message line (German, Latin-1 when shown)
  std::string console;  // the console and the log (English)
};

// name: the map's name as the window title shows it. The run starts a new empty map under it.
MissingMapNotice NoticeOfMissingMap(const std::string& name);
