// The German texts of the pump's info line, kept in one table so the README's glossary can be checked
// against what the line prints.
#pragma once

namespace tn::PumpInfoText {

inline constexpr const char* kPump = "Pumpe: %s, %zu offene Enden, %.2f im Schlauch";
inline constexpr const char* kConnected = "angeschlossen";
inline constexpr const char* kNoOpenEnd = "ohne offenes Ende";

inline constexpr const char* const kEveryText[] = {kPump, kConnected, kNoOpenEnd};

}  // namespace tn::PumpInfoText
