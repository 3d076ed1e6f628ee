// The map dialog's behaviour: opening it, its keys, typing, mouse and wheel, saving and loading maps.
#include <SDL.h>

#include <algorithm>

#include "engine/PassGate.h"
#include "engine/TarnvelEngine.h"
#include "ui/mapdialog/MapDialog.h"
#include "world/core/CA.h"
#include "world/core/WaterCA.h"
#include "world/map/Map.h"
#include "world/map/MapFile.h"

using namespace map_dialog;

namespace {
// Runs the map dialog: refreshMapList opens it with a new list, mapDialogClick takes its events,
// and the save and load methods do the work and report through mapDialogStatus. Risky requests
// need asking twice: mapDialogConfirm holds the path already warned about, and typing, the arrow
// keys or picking another row clear it. The selection is an index into mapList, so after the list
// is rebuilt it has to be found again by path. Loading another map normally saves the current one
// first.
std::string CurrentMapPath() { return g_world ? g_world->currentPath : std::string(); }
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
// The world's water state was not read from its file, which is then never saved over.
bool CurrentMapNotReadWhole() {
  // The cast gives null if there is no world or it is of another type, and the answer is then
  // false.
  const auto* water = dynamic_cast<const WaterCA*>(g_ca);
  return water && water->lastStateLoadFailed();
}
}  // namespace

SDL_Rect TarnvelEngine::mapDialogRect(int32_t element) const { return MapDialogRect(element, g_windowWidth); }

int32_t TarnvelEngine::mapDialogHitTest(int32_t x, int32_t y) const {
  return MapDialogHitTest(x, y, g_windowWidth, mapListTop, int32_t(mapList.size()));
}

void TarnvelEngine::refreshMapList() {
  mapDialogOpen = true;
  mapList = ListSavedMaps();
  mapNameInput.clear();
  mapListSelected = MapListIndexOf(mapList, CurrentMapPath());
  mapListHovered = -1;
  // Puts the selected map in the last visible row, or starts at the top if it fits there. Were
  // Rows 10, selection 12 would give top 3, while selection 4 or none (-1) gives 0.
  mapListTop = std::max(0, mapListSelected - (Rows - 1));
  mapDialogStatus.clear();
  mapDialogConfirm.clear();
  openToolRow = -1;
}

// Returns true for events the dialog uses up. That includes keys and mouse buttons without a
// function here, so they do not reach the world behind it; other event types return false.
bool TarnvelEngine::mapDialogClick(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          if (!mapNameInput.empty()) mapNameInput.pop_back();
          // Another name means another file, so a warning given for the old one no longer counts.
          mapDialogConfirm.clear();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Return follows the name field: with a typed name it saves under that name, with an
          // empty field it loads the selected map.
          if (!mapNameInput.empty()) mapDialogSave();
          else mapDialogLoad();
          break;
        case SDLK_ESCAPE: mapDialogOpen = false; break;
        case SDLK_UP:
        case SDLK_DOWN:
          // An empty list has to leave here, since the clamp below would get an upper bound of -1,
          // under its lower bound of 0.
          if (mapList.empty()) break;
          // With nothing selected (-1), both Up and Down land on entry 0.
          mapListSelected = std::clamp(mapListSelected + (event.key.keysym.sym == SDLK_UP ? -1 : 1), 0,
                                       int32_t(mapList.size()) - 1);
          mapListTop = MapListTopShowing(mapListTop, mapListSelected);
          mapDialogConfirm.clear();
          break;
        default: break;
      }
      return true;
    case SDL_KEYUP: return true;
    case SDL_TEXTINPUT:
      AppendMapNameText(mapNameInput, event.text.text);
      mapDialogConfirm.clear();
      return true;
    case SDL_MOUSEMOTION:
      mousePos = {event.motion.x, event.motion.y};
      mapListHovered = mapDialogHitTest(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      const int32_t hit = mapDialogHitTest(event.button.x, event.button.y);
      // A click outside the dialog (-1) closes it just like the close button.
      if (hit == -1 || hit == CloseButton) {
        mapDialogOpen = false;
      } else if (hit == SaveButton) {
        mapDialogSaveCurrent();
      } else if (hit == SaveAsButton) {
        mapDialogSave();
      } else if (hit == LoadButton) {
        mapDialogLoad();
      } else if (hit >= FirstRow && hit < FirstRow + Rows) {
        // Turns the visible row into a list index: the third row (FirstRow + 2) with mapListTop 5
        // is entry 7.
        const int32_t entry = mapListTop + (hit - FirstRow);
        // Clicking the same row again keeps the pending confirmation, so a second double-click can
        // confirm the load.
        if (entry != mapListSelected) mapDialogConfirm.clear();
        mapListSelected = entry;
        if (event.button.clicks >= 2) mapDialogLoad();
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      mapListTop = MapListTopAfterWheel(mapListTop, event.wheel.y, int32_t(mapList.size()));
      return true;
    default: return false;
  }
}

void TarnvelEngine::mapDialogSaveCurrent() {
  mapDialogConfirm.clear();
  const std::string current = CurrentMapPath();
  // The empty path stands for the current map's own file.
  if (!g_ca->saveMap(std::string())) {
    mapDialogStatus = "Konnte " + Quoted(current) + " nicht speichern.";
    return;
  }
  // The saved map moves up the list as the newest: the mark stays on the map the user saw marked.
  const bool marked = mapListSelected >= 0 && size_t(mapListSelected) < mapList.size();
  const std::string markedPath = marked ? mapList[size_t(mapListSelected)].path : std::string();
  mapList = ListSavedMaps();
  if (marked) {
    mapListSelected = MapListIndexOf(mapList, markedPath);
    mapListTop = MapListTopShowing(mapListTop, mapListSelected);
  }
  mapDialogStatus = "Gespeichert als " + Quoted(MapDisplayName(CurrentMapPath())) + ".";
}

void TarnvelEngine::mapDialogSave() {
  // Only a typed name is saved, so the file always lands in the folder of saved maps.
  if (!IsTypedMapName(mapNameInput)) {
    mapDialogStatus = "Bitte einen Namen eingeben.";
    return;
  }
  const std::string path = MapPathFromName(mapNameInput);
  // Asks only before overwriting a different existing map. The first request stores the path and
  // returns; the second finds it equal to mapDialogConfirm and goes on to save.
  if (MapFileExists(path) && path != CurrentMapPath() && path != mapDialogConfirm) {
    mapDialogStatus = Quoted(mapNameInput) + " gibt es schon: noch einmal zum Überschreiben.";
    mapDialogConfirm = path;
    return;
  }
  mapDialogConfirm.clear();
  if (!g_ca->saveMap(path)) {
    mapDialogStatus = "Konnte " + Quoted(path) + " nicht speichern.";
    return;
  }
  updateWindowTitle();
  mapList = ListSavedMaps();
  mapListSelected = MapListIndexOf(mapList, path);
  // The list only ever scrolls up here: top 5 with the saved map at 0 gives 0. An index of -1 is
  // raised to 0.
  mapListTop = std::max(0, std::min(mapListTop, mapListSelected));
  mapDialogStatus = "Gespeichert als " + Quoted(MapDisplayName(path)) + ".";
  mapNameInput.clear();
}

void TarnvelEngine::mapDialogLoad() {
  if (mapListSelected < 0 || size_t(mapListSelected) >= mapList.size()) return;
  // This is a copy, since mapList is replaced further down and a reference into it would dangle.
  const SavedMapEntry entry = mapList[size_t(mapListSelected)];
  if (!MapFileExists(entry.path)) {
    mapDialogStatus = Quoted(entry.displayName) + " gibt es nicht mehr.";
    mapList = ListSavedMaps();
    mapListSelected = -1;
    return;
  }
  // Loading the current map again means going back to its file. It must not be saved first, as
  // that would overwrite the very state wanted back.
  if (entry.path == CurrentMapPath()) {
    if (entry.path != mapDialogConfirm) {
      mapDialogStatus = "Noch einmal: Änderungen seit dem letzten Speichern verwerfen.";
      mapDialogConfirm = entry.path;
      return;
    }
  } else if (CurrentMapNotReadWhole()) {
    // The current map was not read whole and is never saved over its file: loading another one
    // discards it, so that takes a second request instead of being impossible.
    if (entry.path != mapDialogConfirm) {
      mapDialogStatus = "Die aktuelle Karte wurde nicht ganz gelesen und wird nicht gespeichert: noch einmal zum Laden.";
      mapDialogConfirm = entry.path;
      return;
    }
  } else if (!g_ca->saveMap(std::string())) {
    mapDialogStatus = "Konnte die aktuelle Karte nicht speichern, nichts geladen.";
    return;
  }
  mapDialogConfirm.clear();
  bool loaded = false;
  {
    // Keeps the refresh thread from painting while the world is being replaced. The inner braces
    // end the pause as soon as the load returns.
    const RefreshPaused paused;
    loaded = g_ca->loadMap(entry.path);
  }
  if (g_world && g_world->loadStatus == MapFileStatus::Refused) {
    // Nothing was taken from the file: the world runs on as it was, the dialog stays open.
    mapDialogStatus = "Konnte " + Quoted(entry.displayName) + " nicht laden: " + g_world->fileProblem + ".";
    return;
  }
  updateWindowTitle();
  // A refusal has returned above, so a false result here means that the map was taken over but its
  // water state was not.
  mapDialogMessage = loaded ? "Karte " + Quoted(entry.displayName) + " geladen"
                            : "Karte " + Quoted(entry.displayName) + " ohne Wasser geladen: ihr Wasserzustand war nicht lesbar";
  mapList = ListSavedMaps();
  mapListSelected = MapListIndexOf(mapList, CurrentMapPath());
  mapDialogOpen = false;
}
