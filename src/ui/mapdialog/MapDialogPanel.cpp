// The map dialog's behaviour: opening it, its keys, typing, mouse and wheel, saving and loading maps.
#include <SDL.h>

#include <algorithm>

#include "ui/mapdialog/MapDialogPanel.h"
#include "ui/mapdialog/MapDialog.h"
#include "world/core/CA.h"
#include "world/map/Map.h"
#include "world/map/MapFile.h"
#include "world/map/MapFileLock.h"

using namespace map_dialog;

namespace {
std::string CurrentMapPath(const Map& map) { return map.currentPath; }
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
// The status line speaks German: the one reason a user meets in daily use is said in German, the rare
// file faults keep the reason the map file gives.
std::string LoadProblemText(const std::string& problem) {
  return problem == kMapInUseReason ? "wird von einem anderen laufenden Tarnvel benutzt" : problem;
}
}  // namespace

MapDialogPanel::MapDialogPanel(Hooks hooks) : hooks_(std::move(hooks)) {}

void MapDialogPanel::open(const Map& map) {
  shown = true;
  list = ListSavedMaps();
  nameInput.clear();
  selected = MapListIndexOf(list, CurrentMapPath(map));
  hovered = -1;
  top = std::max(0, selected - (Rows - 1));
  status.clear();
  confirm.clear();
}

bool MapDialogPanel::handleEvent(const SDL_Event& event, CA& ca, Map& map, int32_t windowWidth) {
  const auto hitTest = [&](int32_t x, int32_t y) {
    return MapDialogHitTest(x, y, windowWidth, top, int32_t(list.size()));
  };
  switch (event.type) {
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          if (!nameInput.empty()) nameInput.pop_back();
          confirm.clear();
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (!nameInput.empty()) saveAs(ca, map);
          else load(ca, map);
          break;
        case SDLK_ESCAPE: shown = false; break;
        case SDLK_UP:
        case SDLK_DOWN:
          if (list.empty()) break;
          selected = std::clamp(selected + (event.key.keysym.sym == SDLK_UP ? -1 : 1), 0,
                                       int32_t(list.size()) - 1);
          top = MapListTopShowing(top, selected);
          confirm.clear();
          break;
        default: break;
      }
      return true;
    case SDL_KEYUP: return true;
    case SDL_TEXTINPUT:
      AppendMapNameText(nameInput, event.text.text);
      confirm.clear();
      return true;
    case SDL_MOUSEMOTION:
      hovered = hitTest(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      const int32_t hit = hitTest(event.button.x, event.button.y);
      if (hit == -1 || hit == CloseButton) {
        shown = false;
      } else if (hit == SaveButton) {
        saveCurrent(ca, map);
      } else if (hit == SaveAsButton) {
        saveAs(ca, map);
      } else if (hit == LoadButton) {
        load(ca, map);
      } else if (hit >= FirstRow && hit < FirstRow + Rows) {
        const int32_t entry = top + (hit - FirstRow);
        if (entry != selected) confirm.clear();
        selected = entry;
        if (event.button.clicks >= 2) load(ca, map);
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      top = MapListTopAfterWheel(top, event.wheel.y, int32_t(list.size()));
      return true;
    default: return false;
  }
}

void MapDialogPanel::saveCurrent(CA& ca, const Map& map) {
  confirm.clear();
  const std::string current = CurrentMapPath(map);
  if (!ca.saveMap(std::string())) {
    status = "Konnte " + Quoted(current) + " nicht speichern.";
    return;
  }
  // The saved map moves up the list as the newest: the mark stays on the map the user saw marked.
  const bool marked = selected >= 0 && size_t(selected) < list.size();
  const std::string markedPath = marked ? list[size_t(selected)].path : std::string();
  list = ListSavedMaps();
  if (marked) {
    selected = MapListIndexOf(list, markedPath);
    top = MapListTopShowing(top, selected);
  }
  status = "Gespeichert als " + Quoted(MapDisplayName(CurrentMapPath(map))) + ".";
}

void MapDialogPanel::saveAs(CA& ca, const Map& map) {
  // Only a typed name is saved, so the file always lands in the folder of saved maps.
  if (!IsTypedMapName(nameInput)) {
    status = "Bitte einen Namen eingeben.";
    return;
  }
  const std::string path = MapPathFromName(nameInput);
  if (MapFileExists(path) && path != CurrentMapPath(map) && path != confirm) {
    status = Quoted(nameInput) + " gibt es schon: noch einmal zum Überschreiben.";
    confirm = path;
    return;
  }
  confirm.clear();
  if (!ca.saveMap(path)) {
    status = "Konnte " + Quoted(path) + " nicht speichern.";
    return;
  }
  if (hooks_.mapPathChanged) hooks_.mapPathChanged();
  list = ListSavedMaps();
  selected = MapListIndexOf(list, path);
  top = std::max(0, std::min(top, selected));
  status = "Gespeichert als " + Quoted(MapDisplayName(path)) + ".";
  nameInput.clear();
}

void MapDialogPanel::load(CA& ca, Map& map) {
  if (selected < 0 || size_t(selected) >= list.size()) return;
  const SavedMapEntry entry = list[size_t(selected)];
  if (!MapFileExists(entry.path)) {
    status = Quoted(entry.displayName) + " gibt es nicht mehr.";
    list = ListSavedMaps();
    selected = -1;
    return;
  }
  if (entry.path == CurrentMapPath(map)) {
    if (entry.path != confirm) {
      status = "Noch einmal: Änderungen seit dem letzten Speichern verwerfen.";
      confirm = entry.path;
      return;
    }
  } else if (hooks_.currentMapNotReadWhole && hooks_.currentMapNotReadWhole()) {
    // The current map was not read whole and is never saved over its file: loading another one
    // discards it, so that takes a second request instead of being impossible.
    if (entry.path != confirm) {
      status = "Die aktuelle Karte wurde nicht ganz gelesen und wird nicht gespeichert: noch einmal zum Laden.";
      confirm = entry.path;
      return;
    }
  } else if (!ca.saveMap(std::string())) {
    status = "Konnte die aktuelle Karte nicht speichern, nichts geladen.";
    return;
  }
  confirm.clear();
  const LoadOutcome outcome = hooks_.loadMap ? hooks_.loadMap(ca, entry.path) : ca.loadMap(entry.path);
  if (outcome.refused()) {
    // Nothing was taken from the file: the world runs on as it was, the dialog stays open.
    status = "Konnte " + Quoted(entry.displayName) + " nicht laden: " + LoadProblemText(outcome.problem) + ".";
    return;
  }
  if (hooks_.mapPathChanged) hooks_.mapPathChanged();
  message = outcome.whole() ? "Karte " + Quoted(entry.displayName) + " geladen"
                            : "Karte " + Quoted(entry.displayName) + " ohne Wasser geladen: ihr Wasserzustand war nicht lesbar";
  list = ListSavedMaps();
  selected = MapListIndexOf(list, CurrentMapPath(map));
  shown = false;
}
