// The map dialog's geometry, name filter, scrolling and dates.
#include "ui/mapdialog/MapDialog.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "ui/window/PointInRect.h"

using namespace map_dialog;

namespace {
bool IsNameByte(char c) {
  // Plain ASCII ranges, independent of the locale. The bytes of a multi-byte UTF-8 character match
  // none of them, so a typed umlaut is dropped whole.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
}  // namespace

SDL_Rect MapDialogRect(int32_t element, int32_t windowWidth) {
  // A window 1280 wide puts the left edge at 390; at 501 or less the dialog starts at 0.
  const int32_t ox = windowWidth > 501 ? (windowWidth - 500) / 2 : 0;
  switch (element) {
    case SaveButton: return {ox + 12, 152, 150, 24};
    case NameField: return {ox + 12, 188, 314, 24};
    case SaveAsButton: return {ox + 338, 188, 150, 24};
    case LoadButton: return {ox + 12, 526, 150, 24};
    case CloseButton: return {ox + 338, 526, 150, 24};
    case Title: return {ox + 12, 120, 476, 22};
    case CurrentName: return {ox + 170, 153, 318, 22};
    case ListCaption: return {ox + 12, 222, 476, 22};
    case StatusLine: return {ox + 12, 496, 476, 22};
    case Background: return {ox, 110, 500, 452};
    default: break;
  }
  // Rows are 24 pixels apart: element 100 starts at 2400 - 2150 = 250 and element 109 at 466,
  // ending above the status line at 496.
  if (element >= FirstRow && element < FirstRow + Rows) return {ox + 12, 24 * element - 2150, 476, 22};
  return {ox + 12, 120, 476, 22};
}

int32_t MapDialogHitTest(int32_t x, int32_t y, int32_t windowWidth, int32_t top, int32_t count) {
  for (int32_t element : {SaveButton, NameField, SaveAsButton, LoadButton, CloseButton})
    if (Inside(MapDialogRect(element, windowWidth), x, y)) return element;
  for (int32_t row = 0; row < Rows; ++row) {
    // The sum is taken in 64 bits so that a large top cannot overflow. Rows past the last entry
    // are not hit and count as Background.
    if (int64_t(top) + row >= count) break;
    if (Inside(MapDialogRect(FirstRow + row, windowWidth), x, y)) return FirstRow + row;
  }
  const SDL_Rect dialog = MapDialogRect(Background, windowWidth);
  // The same area as the Background rectangle, whose last pixel row is 110 + 452 - 1 = 561.
  if (x >= dialog.x && x < dialog.x + 500 && y >= 110 && y <= 561) return Background;
  return -1;
}

void AppendMapNameText(std::string& name, const char* text) {
  // An unsuitable byte is skipped without ending the loop, so "a b" adds "ab".
  for (const char* c = text; *c; ++c)
    if (IsNameByte(*c) && name.size() < MaxNameLength) name += *c;
}

bool IsTypedMapName(const std::string& name) {
  return !name.empty() && name.size() <= MaxNameLength && std::all_of(name.begin(), name.end(), IsNameByte);
}

int32_t MapListTopAfterWheel(int32_t top, int32_t wheelY, int32_t count) {
  if (wheelY == 0) return top;
  const int32_t moved = wheelY > 0 ? top - 1 : top + 1;
  // With 25 entries the top stops at 15; with ten or fewer it stays 0. The size of the wheel step
  // does not matter, only its direction.
  return std::clamp(moved, 0, std::max(0, count - Rows));
}

int32_t MapListTopShowing(int32_t top, int32_t selected) {
  if (selected < 0) return top;
  if (selected < top) return selected;
  // Scrolls just far enough to make the entry the last visible row: entry 12 gives top 3, showing
  // 3 to 12.
  if (selected > top + Rows - 1) return selected - (Rows - 1);
  return top;
}

int32_t MapListIndexOf(const std::vector<SavedMapEntry>& list, const std::string& path) {
  int32_t found = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].path == path) found = int32_t(i);
  return found;
}

std::string MapDateText(int64_t modifiedNanoseconds) {
  using namespace std::chrono;
  const std::filesystem::file_time_type stamp{
      duration_cast<std::filesystem::file_time_type::duration>(nanoseconds(modifiedNanoseconds))};
  // The file clock may count from another epoch than the system clock, so the stamp is converted
  // before it becomes a time_t.
  const std::time_t seconds = system_clock::to_time_t(file_clock::to_sys(stamp));
  std::tm local{};
  char text[32];
  // A time that cannot be converted or formatted yields an empty text.
  if (!localtime_r(&seconds, &local) || std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local) == 0) return "";
  return text;
}
