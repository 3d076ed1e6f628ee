// Where tests find the runtime tree (generated data), the source tree and fresh temporary folders.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

namespace tn::test {
std::string RuntimeDir();   // the build directory holding tarnvel, data/, demo/
std::string SourceDir();    // the project checkout
std::string MakeTempDir(const std::string& prefix);  // a fresh directory under the temp dir

// A fresh directory under the temp dir, removed with everything in it when this ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(MakeTempDir(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
}  // namespace tn::test
