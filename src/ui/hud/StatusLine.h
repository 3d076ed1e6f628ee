// The texts of the clock line and of the Info tool's panel.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>

class Map;

// printf into a string, for the panels' texts.
std::string PanelText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the clock line shows at a total time, a year fraction and a year.
struct ClockReading {
  int64_t day = 1;  // counted from 1
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t season = 0;  // 0 spring .. 3 winter
  int64_t year = 0;
  int32_t temperature = 0;  // degrees Celsius
};

ClockReading ReadClock(double totalTime, double yearFraction, int64_t year);
// Changes exactly when one of the shown figures changes.
int64_t ClockKey(const ClockReading& clock);
// The clock line in Latin-1: " Tag 3  07:05  Sommer, Jahr 1, 18°C".
std::string ClockText(const ClockReading& clock);

// The Info panel's text (UTF-8) for a cell; x < 0 means no cell is chosen. cellInfo holds the
// simulation's German lines of the cell, used only when haveCellInfo is set.
std::string InfoPanelText(const Map& map, SDL_Point cell, bool haveCellInfo, const std::string& cellInfo);
// Height of the Info panel for a text: 17 pixels a line feed and 8 more.
int InfoPanelHeight(const std::string& text);
