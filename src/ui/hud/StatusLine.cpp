// The clock line's reading, key and text, and the Info panel's text.
#include "ui/hud/StatusLine.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

#include "ui/hud/InfoToolText.h"
#include "world/map/Map.h"
#include "world/core/Seasons.h"
#include "world/map/TileKind.h"
#include "util/StringFunctions.h"

namespace {
constexpr const char* kSeasonNames[4] = {"Fr\xfchling", "Sommer", "Herbst", "Winter"};  // Latin-1
}  // namespace

std::string PanelText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatText(format, arguments);
  va_end(arguments);
  return text;
}

ClockReading ReadClock(double totalTime, double yearFraction, int64_t year) {
  const double dayFraction = totalTime / DayUnits - std::floor(totalTime / DayUnits);
  // The small addition lifts a product such as 424.9999999 to 425, so 07:05 does not appear as
  // 07:04. It can also push the last instant of a day to 1440, which the remainder brings back to
  // 0.
  const int minutes = int(dayFraction * 1440 + 0.000001) % 1440;
  ClockReading clock;
  clock.day = int64_t(std::floor(totalTime / DayUnits)) + 1;
  clock.hour = minutes / 60;
  clock.minute = minutes % 60;
  // Four equal quarters: a fraction of 0.6 gives 2.4 and so season 2, autumn.
  clock.season = std::clamp(int((yearFraction - std::floor(yearFraction)) * 4), 0, 3);
  clock.year = year;
  // A mean of 7 degrees, a yearly swing of 13 that peaks at 0.375, mid-summer, and a daily swing
  // of 4 that peaks at 0.625, which is 15:00. The result stays between -10 and 24.
  clock.temperature = int(std::lround(7 + 13 * std::cos(2 * std::numbers::pi * (yearFraction - 0.375)) +
                                      4 * std::cos(2 * std::numbers::pi * (dayFraction - 0.625))));
  return clock;
}

int64_t ClockKey(const ClockReading& clock) {
  // The shift frees two bits for the season. Day 3, 07:05 is minute 4745, giving 18980, and 18981
  // with season 1. Year 1 and 18 degrees then make 1898100168. The offset of 50 keeps the
  // temperature within its two decimal digits.
  const int64_t moment = (clock.day * 1440 + clock.hour * 60 + clock.minute) << 2;
  return ((clock.season | moment) * 1000 + clock.year % 1000) * 100 + (clock.temperature + 50);
}

std::string ClockText(const ClockReading& clock) {
  return PanelText(" Tag %ld  %02d:%02d  %s, Jahr %ld, %d\260C", long(clock.day), clock.hour, clock.minute,
                 kSeasonNames[clock.season], long(clock.year), clock.temperature);
}

std::string InfoPanelText(const Map& map, SDL_Point cell, bool haveCellInfo, const std::string& cellInfo) {
  namespace Text = tn::InfoToolText;
  if (cell.x < 0) return Text::kNoCell;
  // A tile is 8 cells wide and high, and a cell 2 pixels.
  const int col = cell.x / 8, row = cell.y / 8;
  std::string text = PanelText(Text::kPlace, col, row, cell.x, cell.y, 2 * cell.x, 2 * cell.y);
  std::string tiles;
  for (int layer = 0; layer < Map::LayerCount; ++layer) {
    const int kind = map.tileAt(col, row, layer);
    if (kind <= 0) continue;
    tiles += PanelText(Text::kTile, tiles.empty() ? "" : ", ", layer, TileKindDisplayName(kind), kind);
  }
  text += Text::kTiles + (tiles.empty() ? std::string(Text::kNoTiles) : tiles) + "\n";
  if (!haveCellInfo) return text;
  size_t start = 0;
  // Indents the lines one by one and ends even an unterminated last line with a line feed, which
  // InfoPanelHeight depends on for its count.
  while (start < cellInfo.size()) {
    size_t end = cellInfo.find('\n', start);
    if (end == std::string::npos) end = cellInfo.size();
    text += " " + cellInfo.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return text;
}

int InfoPanelHeight(const std::string& text) { return 17 * int(std::count(text.begin(), text.end(), '\n')) + 8; }
