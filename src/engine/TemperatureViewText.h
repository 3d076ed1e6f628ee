// The German lines F5 prints when it turns the water temperature view on or off, kept in one table so
// the README's glossary can be checked against them.
#pragma once

namespace tn::TemperatureViewText {

inline constexpr const char* kOn = "Wassertemperatur an (blau 0, tuerkis 4, gruen 10, gelb 16, orange 22, rot 28 Grad)";
inline constexpr const char* kOff = "Wassertemperatur aus";

inline constexpr const char* const kEveryText[] = {kOn, kOff};

}  // namespace tn::TemperatureViewText
