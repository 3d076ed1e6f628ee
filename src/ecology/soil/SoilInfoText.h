// The German texts of the soil's info line, kept in one table so the README's glossary can be checked
// against what the line prints.
#pragma once

namespace tn::SoilInfoText {

inline constexpr const char* kEarth = "Erde: Feuchte %.2f (hält bis %.1f, voll %.0f)%s, Nährstoff %.4f";
inline constexpr const char* kOverflowing = ", läuft über";

inline constexpr const char* const kEveryText[] = {kEarth, kOverflowing};

}  // namespace tn::SoilInfoText
