// Where tests find the runtime tree (generated data) and the source tree.
#pragma once
#include <string>

namespace tn::test {
std::string RuntimeDir();   // the build directory holding tarnvel, data/, demo/
std::string SourceDir();    // the project checkout
std::string MakeTempDir(const std::string& prefix);  // a fresh directory under the temp dir
}  // namespace tn::test
