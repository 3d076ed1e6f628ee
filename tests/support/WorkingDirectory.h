// The working directory changed for a while: into a given folder, or into a fresh one removed afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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
  explicit ScopedWorkingDirectory(const std::string& prefix) : dir_(MakeTempDir(prefix)) { inside_.emplace(dir_); }
  ~ScopedWorkingDirectory() {
    inside_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
  std::optional<ScopedDirectory> inside_;
};

}  // namespace tn::test
