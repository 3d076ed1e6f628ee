// The German texts of the fungus info line and the kinds' names, kept in one table so the README's
// glossary can be checked against what the line prints.
#pragma once

namespace tn::FungusInfoText {

// By FungusKind: fly agaric, porcini, cap mushrooms, tree fungus.
inline constexpr const char* kKindNames[] = {"Fliegenpilz", "Steinpilz", "Hutpilze", "Baumpilz"};

inline constexpr const char* kWaiting = "Pilz: %s, wartet auf feuchte Erde";
inline constexpr const char* kGrowing = "Pilz: %s, Größe %.0f %%, Alter %.1f von %.1f Tagen%s";
inline constexpr const char* kWilting = ", welkt";

inline constexpr const char* const kEveryText[] = {kWaiting, kGrowing, kWilting};

}  // namespace tn::FungusInfoText
