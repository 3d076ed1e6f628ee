// The German texts of the plant info lines, kept in one table so the README's glossary can be checked
// against what the lines print (the species' names are those of the species table).
#pragma once

namespace tn::PlantInfoText {

// By size class: small, medium, large.
inline constexpr const char* kSizeWords[3] = {"klein", "mittel", "groß"};
// The layer: not chosen yet (a seed), behind, in front.
inline constexpr const char* kLayerOpen = "Ebene noch offen";
inline constexpr const char* kLayerBehind = "hinten";
inline constexpr const char* kLayerFront = "vorne";
// Brings its own comma, because kPlant sets the note directly after the layer word; a covering
// plant passes an empty note.
inline constexpr const char* kOnlyFoliage = ", nur Laub";
// The order of arguments is species name, size word, layer word, note, then the base tile's column
// and row as integers.
inline constexpr const char* kPlant = "Pflanze: %s (%s), %s%s, Wurzel bei Feld %d:%d";

inline constexpr const char* kSeed = "  Samen, wartet auf Wasser%s";
inline constexpr const char* kFromSeedTile = " (Saat-Tile)";
// The callers multiply shares by 100 before they pass them; %% prints the percent sign.
inline constexpr const char* kDeadWood = "  Totholz, %.0f %% zerfallen";
inline constexpr const char* kGrowth = "  gewachsen %.0f %%, Gesundheit %.0f %%, Alter %.1f von %.0f Tagen";
// Both closing %s take optional endings with their own commas, so the line also ends cleanly when
// both are empty.
inline constexpr const char* kReserve = "  Reserve %.2f von %.2f, aufgenommen %.1f%s%s";
inline constexpr const char* kCanFlower = ", blühfähig";
inline constexpr const char* kAgeing = ", vergreist";
inline constexpr const char* kShaded = "  hinter einer Krone: %.0f %% Licht";
// The boost is already full at a nutrient of 0.05, so fewer decimals would hide the differences
// that count.
inline constexpr const char* kFertilised = "  gedüngt: Nährstoff %.4f (wächst bis %.0f %% schneller)";
inline constexpr const char* kInsects = "  Insekten in der Krone: %.0f %% (Futter für %.1f Vogeltage)";

// The season's lines.
inline constexpr const char* kBare = "  Winterruhe (kahl): trinkt nicht, verdunstet nicht, Durst zählt nicht";
inline constexpr const char* kSapRising = "  Saft steigt: trinkt vor dem Austrieb";
inline constexpr const char* kWinterRest = "  Winterruhe: wächst nicht, verdunstet wenig";
inline constexpr const char* kGroundFrozen = "  Boden gefroren: kann nicht trinken";

// The first %s takes the finished kEarthBelow text or kNoEarth, the second kNothingToDrink or
// nothing.
inline constexpr const char* kRoot = "  Wurzel: Wasser %.4f, %s%s";
// The caller formats this into 48 bytes, and a longer text would be cut off.
inline constexpr const char* kEarthBelow = "Erde bis %.2f";
inline constexpr const char* kNoEarth = "keine Erde";
inline constexpr const char* kNothingToDrink = " (nichts zu trinken)";

// Both durations are set after "seit" in kWithoutWater, which needs the dative: "Tagen", not
// "Tage". They too must fit in 48 bytes.
inline constexpr const char* kHours = "%.1f Stunden";
inline constexpr const char* kDays = "%.1f Tagen";
inline constexpr const char* kWithoutWater = "  ohne Wasser seit %s (tot in %.1f Tagen%s)";
inline constexpr const char* kRestingNow = ", ruht gerade";
// The hours are flooded time weighted by foliage, not clock hours, hence "wirkt wie".
inline constexpr const char* kUnderWater = "  unter Wasser, wirkt wie %.1f Stunden (ertrunken in %.1f Tagen%s)";
inline constexpr const char* kRestingUnharmed = ", ruht: kaum Schaden";

// Add each new text here by hand: the compiler does not notice one that is left out, and a check
// over this table would pass it by.
inline constexpr const char* const kEveryText[] = {
    kSizeWords[0], kSizeWords[1], kSizeWords[2], kLayerOpen, kLayerBehind, kLayerFront, kOnlyFoliage, kPlant, kSeed,
    kFromSeedTile, kDeadWood, kGrowth, kReserve, kCanFlower, kAgeing, kShaded, kFertilised, kInsects, kBare, kSapRising,
    kWinterRest, kGroundFrozen, kRoot, kEarthBelow, kNoEarth, kNothingToDrink, kHours, kDays, kWithoutWater,
    kRestingNow, kUnderWater, kRestingUnharmed,
};

}  // namespace tn::PlantInfoText
