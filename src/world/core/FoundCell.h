// A cell that a search of the marked rows found for a pass to act on.
#pragma once

#include <cstdint>

struct FoundCell {
  int32_t column, row;
};
