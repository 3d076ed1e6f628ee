// Reading the dirt transport interval from its environment text.
#include "world/dirt/DirtInterval.h"

#include <algorithm>

namespace tn {

int32_t ParseDirtInterval(const char* text) {
  if (text == nullptr) return kDefaultDirtInterval;
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), kLongestDirtInterval + 1);
  if (negative || value < 1) return kDefaultDirtInterval;
  return int32_t(std::min<int64_t>(value, kLongestDirtInterval));
}

}  // namespace tn
