// The German texts of the snow and ice info lines, kept in one table so the README's glossary can be
// checked against what the lines print.
#pragma once

namespace tn::SnowIceInfoText {

inline constexpr const char* kIce = "Zelle: Eis (%.3f Wasser)";
inline constexpr const char* kSnow = "Schnee: %.3f Wasser, %.1f Zellen hoch";

inline constexpr const char* const kEveryText[] = {kIce, kSnow};

}  // namespace tn::SnowIceInfoText
