// The working directory changed for a while: into a given folder, or into a fresh one removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "TestPaths.h"

namespace tn::test {

// Makes dir the working directory while it lives, then comes back.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedDirectory() { std::filesystem::current_path(previous_); }
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Runs the test inside a fresh directory, the way the program runs inside its runtime tree.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& prefix) : folder_(prefix), inside_(folder_.path()) {}
  const std::string& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  ScopedDirectory inside_;  // left before the folder is removed
};

}  // namespace tn::test
