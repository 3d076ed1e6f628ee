// Reads a whole file (or a C stream from its start) into a string for comparisons in tests.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace tn::test {
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string ReadStreamText(FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
  return text;
}
}  // namespace tn::test
