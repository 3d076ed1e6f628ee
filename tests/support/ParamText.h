// Test parameters as readable text: ctest names each row of a parameterised test after its printed value.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tn::test {

// The text in single quotes, each byte outside printable ASCII as \xNN, so a name stays one plain line.
inline std::string Quoted(std::string_view text) {
  std::string shown = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown + "'";
}

// The words of a command line, each quoted; "no words" for none.
inline std::string QuotedWords(const std::vector<std::string>& words) {
  if (words.empty()) return "no words";
  std::string shown;
  for (const std::string& word : words) shown += (shown.empty() ? "" : " ") + Quoted(word);
  return shown;
}

// Environment variables as a row sets them: NAME='value' for each one set (null: unset), or "nothing set".
inline std::string EnvSettings(std::initializer_list<std::pair<const char*, const char*>> variables) {
  std::string shown;
  for (const auto& [name, value] : variables) {
    if (value) shown += (shown.empty() ? "" : " ") + std::string(name) + "=" + Quoted(value);
  }
  return shown.empty() ? "nothing set" : shown;
}

}  // namespace tn::test
