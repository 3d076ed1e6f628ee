// The German text of the world's own info line (the weather), kept in a table so the README's glossary
// can be checked against what the line prints.
#pragma once

namespace tn::WorldInfoText {

inline constexpr const char* kWeather = "Wetter: %.1f °C Lufttemperatur";

inline constexpr const char* const kEveryText[] = {kWeather};

}  // namespace tn::WorldInfoText
