// The map dialog "Karten speichern und laden": its elements and their rectangles, the hit test, the name
// filter, the list's scrolling and the dates of its rows.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

#include "world/map/SavedMaps.h"

namespace map_dialog {
// Elements, numbered as the hit test reports them.
constexpr int32_t SaveButton = 1;
constexpr int32_t NameField = 2;
constexpr int32_t SaveAsButton = 3;
constexpr int32_t LoadButton = 4;
constexpr int32_t CloseButton = 5;
constexpr int32_t Title = 6;
constexpr int32_t CurrentName = 7;
constexpr int32_t ListCaption = 8;
constexpr int32_t StatusLine = 9;
constexpr int32_t Background = 10;
constexpr int32_t FirstRow = 100;  // rows 100 .. 109
constexpr int32_t Rows = 10;
constexpr size_t MaxNameLength = 32;
constexpr int32_t DateWidth = 170;  // the right end of a row shows the date
}  // namespace map_dialog

// The element's rectangle in a window of that width; the dialog is centred when the window is wider
// than 501 pixels.
SDL_Rect MapDialogRect(int32_t element, int32_t windowWidth);
// The element under the point: the buttons and the name field first, then the rows that show one of
// `count` entries from `top` on, then the dialog itself; -1 outside it.
int32_t MapDialogHitTest(int32_t x, int32_t y, int32_t windowWidth, int32_t top, int32_t count);
// Appends the bytes of typed text that a map name may hold (letters A-Z and a-z, digits, "-" and "_")
// while the name is shorter than its limit. Such a name always stays inside the folder of saved maps.
void AppendMapNameText(std::string& name, const char* text);
// A name that AppendMapNameText could have typed, not empty.
bool IsTypedMapName(const std::string& name);
// The first list row after a wheel step: y > 0 one up, y < 0 one down, within the entries.
int32_t MapListTopAfterWheel(int32_t top, int32_t wheelY, int32_t count);
// The first row that keeps the entry `selected` among the ten rows shown from `top`.
int32_t MapListTopShowing(int32_t top, int32_t selected);
// The index of the last entry with exactly this path, -1 for none.
int32_t MapListIndexOf(const std::vector<SavedMapEntry>& list, const std::string& path);
// A modification time in local time as "%d.%m.%Y %H:%M".
std::string MapDateText(int64_t modifiedNanoseconds);
