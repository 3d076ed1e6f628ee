// The toolbar, its menus and the speed bar: the active tool, hover and open state, hit tests, clicks, drawing.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/text/TextLabel.h"

class CA;
class Map;
struct MapScene;

// What a click on toolbar, menu or speed bar asks of the program around it.
struct ToolbarHooks {
  std::function<void()> openMapDialog;         // the maps row
  std::function<void()> forgetInfoCell;        // another tool than Info was chosen
  std::function<void(int kind)> tileToolChosen;  // a tile tool from its toolbar row
  std::function<void()> togglePause;           // speed bar: pause / go on
  std::function<void(int direction)> stepTimeLapse;  // speed bar: 1 faster, -1 slower, 0 back to 1
};

class Toolbar {
 public:
  explicit Toolbar(ToolbarHooks hooks);

  // --- layout and hit tests (window pixels; -1 for "none") ---
  SDL_Rect toolRect(int row) const;
  bool isOverToolbar(int x, int y) const;
  int toolAt(int x, int y) const;
  SDL_Rect subChoiceRect(int index) const;
  int subChoiceAt(int x, int y) const;
  SDL_Rect speciesRect(int index) const;
  int speciesAt(int x, int y) const;
  int speedButtonAt(int x, int y) const;
  // The index of the caption in the open row's sub-choices, or in the open group's species list.
  int subChoiceByName(const std::string& caption) const;
  int speciesByName(const std::string& name) const;
  // The row's code; for the ground row the ground kind in use.
  int toolCodeOfRow(int row) const;

  // --- input ---
  // Hover state of toolbar, menus and speed bar for the mouse at (x, y).
  void hover(int x, int y);
  // After hover: the pointer is the toolbar's (a menu is open, or it is over a button or menu entry).
  bool holdsPointer(int x, int y) const;
  // A mouse press: an open menu, the speed bar and the toolbar take it in that order; false when
  // none of them did and the press belongs to the world.
  bool press(int button, int x, int y);
  void click(int row);
  // A left click on a sub-choice or species entry of the open row.
  void menuClick(int subChoiceIndex, int speciesIndex);
  void speedBarClick(int button);
  void closeMenus();
  void toggleShown();

  // --- drawing ---
  // The toolbar with its icons and hover caption, then the open menu; the map's tile kinds and the
  // scene's tile pictures show the tile tools.
  void draw(const Map& map, const MapScene& scene, bool mapDialogShown);
  void drawMenus(const Map& map, const MapScene& scene);
  // The speed bar with the simulation's time-lapse factor and the pause state.
  void drawSpeedBar(CA& ca, bool paused);

  // --- the active tool: a tile kind, Info, or an animal group being placed ---
  int32_t currentTool = 0;
  bool infoMode = false;
  int32_t placingAnimalGroup = -1;
  int32_t lastAnimalGroup = 0;
  std::array<int32_t, 32> subChoice{};    // the choice of each row with sub-choices
  std::array<int32_t, 6> speciesChoice{};  // of each animal group

  // --- shown, hovered and open ---
  bool showToolbar = true;
  int32_t hoveredTool = -1;
  int32_t openToolRow = -1;
  int32_t hoveredSubChoice = -1;
  int32_t openAnimalGroup = -1;
  int32_t hoveredSpecies = -1;
  int32_t hoveredSpeedButton = -1;

  // --- labels ---
  std::unique_ptr<TextLabel> captionLabel;
  std::unique_ptr<TextLabel> speedLabel;
  double shownTimeLapse = -1.0;  // the factor speedLabel shows
  std::array<std::unique_ptr<TextLabel>, 8> subChoiceLabels;  // made on first use
  std::array<std::unique_ptr<TextLabel>, 8> speciesLabels;    // made on first use

 private:
  ToolbarHooks hooks_;
};
