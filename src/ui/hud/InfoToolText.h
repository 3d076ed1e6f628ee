// The German texts of the Info tool's panel around the cell's info lines, kept in one table so the
// README's glossary can be checked against what the panel prints (the tiles' names are the tile kinds').
#pragma once

namespace tn::InfoToolText {

inline constexpr const char* kNoCell = " Info: Klick auf eine Stelle (Rechtsklick blendet aus)\n";
inline constexpr const char* kPlace = " Feld %d:%d   Zelle %d:%d   Pixel %d:%d\n";
inline constexpr const char* kTiles = " Tiles: ";
inline constexpr const char* kNoTiles = "keine";
// One layer's tile, after a separator: the layer, the tile's name and kind.
inline constexpr const char* kTile = "%sEbene %d: %s (%d)";

inline constexpr const char* const kEveryText[] = {kNoCell, kPlace, kTiles, kNoTiles, kTile};

}  // namespace tn::InfoToolText
