// The map dialog as a part of the window: its state, its input (keys, typing, mouse, wheel), saving and
// loading through the simulation interface, and its drawing.
#pragma once

#include <SDL_events.h>
#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/text/TextLabel.h"
#include "world/core/LoadOutcome.h"
#include "world/map/SavedMaps.h"

class CA;
class Map;

class MapDialogPanel {
 public:
  // What the dialog needs of the program around it.
  struct Hooks {
    // Loads the map file with the refresh thread held off; the outcome of CA::loadMap.
    std::function<LoadOutcome(CA& ca, const std::string& path)> loadMap;
    // The current map's path changed (a save under a new name, a load): the window title follows.
    std::function<void()> mapPathChanged;
    // The current map's water state was not read from its file, which is then never saved over; none:
    // the map was read whole.
    std::function<bool()> currentMapNotReadWhole;
  };

  explicit MapDialogPanel(Hooks hooks = {});
  MapDialogPanel(const MapDialogPanel&) = delete;
  MapDialogPanel& operator=(const MapDialogPanel&) = delete;

  // Opens the dialog with a fresh list of the saved maps, the current map selected.
  void open(const Map& map);
  // Offers an event to the open dialog; true when the dialog took it.
  bool handleEvent(const SDL_Event& event, CA& ca, Map& map, int32_t windowWidth);
  void draw(const Map& map, int32_t windowWidth);
  // "Speichern unter" with the typed name, "Speichern" under the current path, "Laden" of the selected entry.
  void saveAs(CA& ca, const Map& map);
  void saveCurrent(CA& ca, const Map& map);
  void load(CA& ca, Map& map);

  bool shown = false;
  std::string nameInput;
  std::vector<SavedMapEntry> list;
  int32_t selected = -1;
  int32_t hovered = -1;
  int32_t top = 0;
  std::string status;
  std::string confirm;  // the path a second request acts on
  std::string message;  // for the message line once the dialog closes after a load
  // The texts and places of the label slots as last drawn.
  std::vector<std::string> labelTexts;
  std::vector<SDL_Rect> labelRects;

 private:
  // Text through the numbered slot's label, rendered again only when text or place changed.
  void drawText(size_t slot, const SDL_Rect& rect, const std::string& text);
  void drawButton(int32_t element, const char* text, bool enabled, int32_t windowWidth);

  Hooks hooks_;
  std::vector<std::unique_ptr<TextLabel>> labels_;
  size_t textSlot_ = 0;  // the next text slot of the frame's drawing
};
