// What the program entry hands the engine from the command line before run.
#pragma once

#include <SDL_rect.h>

#include <string>

struct StartSettings {
  bool fullscreenWanted = true;
  std::string mapPath = "data/game.map";
  std::string startDirectory;  // where the program was started, for the window title's map name
  SDL_Point windowSize{1024, 768};
};
