// The monitor window's text: mouse, tile and cell positions, tile and cell layers, view extents.
#pragma once

#include <SDL_rect.h>

#include <string>

class Map;

struct MonitorView {
  SDL_Point mouse{0, 0};       // window pixels
  SDL_Point worldPixel{0, 0};  // world pixel under the mouse
  SDL_Point origin{0, 0};      // the map's view origin
  SDL_Point drawn{0, 0};       // world pixels one frame shows
  SDL_Point window{0, 0};
};

// The text printed into the monitor label (tab-separated columns).
std::string MonitorText(const Map& map, const MonitorView& view);
