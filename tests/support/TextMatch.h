// Substring tests for the replies and logs that tests look at.
#pragma once

#include <string>

namespace tn::test {
inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace tn::test
