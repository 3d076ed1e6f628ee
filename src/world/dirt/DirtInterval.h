// How many ticks lie between two dirt transport passes (the environment variable TN_DIRTTICKS).
#pragma once

#include <cstdint>

namespace tn {

inline constexpr int32_t kDefaultDirtInterval = 2;
// Above 500 ticks a pass the settling share 0.002 N would exceed the mud a cell holds.
inline constexpr int32_t kLongestDirtInterval = 500;

// Optional sign and leading digits; unset, text without digits or a value below 1 give 2; large values
// are clamped to 500.
int32_t ParseDirtInterval(const char* text);

}  // namespace tn
