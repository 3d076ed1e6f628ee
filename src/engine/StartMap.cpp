// The notices of a map that did not exist at start.
#include "engine/StartMap.h"

MissingMapNotice NoticeOfMissingMap(const std::string& name) {
  return {"Karte \"" + name + "\" gab es nicht:\nneue leere Karte begonnen",
          "Map '" + name + "' did not exist: started a new empty map"};
}
