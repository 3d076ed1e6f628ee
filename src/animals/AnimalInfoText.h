// The German texts of the animal info lines, kept in one table so the README's glossary can be checked
// against what the lines print (the names and state words are those of the kind tables).
#pragma once

namespace tn::AnimalInfoText {

// A fish striking at prey; the other kinds' states have the state table's words.
inline constexpr const char* kFishStrikes = "stößt zu";
inline constexpr const char* kFemale = "Weibchen";
inline constexpr const char* kMale = "Männchen";
inline constexpr const char* kYoung = ", jung";
inline constexpr const char* kAnimal = "%s (%s%s): %s, Alter %.1f von %.1f Tagen";

inline constexpr const char* kFish = "  Futter %.0f %%, Plankton hier %.0f %%%s";
inline constexpr const char* kSpawned = ", hat gelaicht";
inline constexpr const char* kHatching = "  Junge schlüpfen in %.1f Stunden";
inline constexpr const char* kStranded = "  auf dem Trockenen, erstickt in %.1f Stunden";

inline constexpr const char* kWalker = "  Wasser %.0f %%, Futter %.0f %%, %s, %s hier %.0f %%%s";
inline constexpr const char* kBurrow = "hat einen Bau";
inline constexpr const char* kNoBurrow = "ohne Bau";
inline constexpr const char* kRestingPlace = "hat ein Lager";
inline constexpr const char* kNoRestingPlace = "ohne Lager";
inline constexpr const char* kMouseFood = "Samen und Insekten";
inline constexpr const char* kGrazerFood = "Kräuter";
inline constexpr const char* kBrowsing = ", verbeißt eine junge Pflanze";
inline constexpr const char* kFleeing = ", flieht";
inline constexpr const char* kBirth = "  Junge kommen in %.1f Stunden";
inline constexpr const char* kDrowning = "  unter Wasser, ertrinkt in %.1f Stunden";

inline constexpr const char* kBird = "  Wasser %.0f %%, Futter %.0f %%%s%s";
inline constexpr const char* kCarriesSeed = ", trägt einen Samen";
inline constexpr const char* kHasNest = ", hat ein Nest";

inline constexpr const char* kThirst = "  verdurstet in %.1f Stunden";
inline constexpr const char* kHunger = "  verhungert in %.1f Stunden";

inline constexpr const char* const kEveryText[] = {
    kFishStrikes, kFemale, kMale, kYoung, kAnimal, kFish, kSpawned, kHatching, kStranded, kWalker, kBurrow,
    kNoBurrow, kRestingPlace, kNoRestingPlace, kMouseFood, kGrazerFood, kBrowsing, kFleeing, kBirth, kDrowning,
    kBird, kCarriesSeed, kHasNest, kThirst, kHunger,
};

}  // namespace tn::AnimalInfoText
