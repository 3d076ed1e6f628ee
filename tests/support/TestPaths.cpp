// Paths of the runtime and source trees, fixed at build time, and fresh temporary folders.
#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tn::test {
std::string RuntimeDir() { return TN_TEST_RUNTIME_DIR; }
std::string SourceDir() { return TN_TEST_SOURCE_DIR; }

std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return buffer.data();
}
}  // namespace tn::test
