// Integer division that rounds towards minus infinity, for cells and tiles left of or above the origin.
#pragma once

#include <cstdint>

namespace tn {

constexpr int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace tn
