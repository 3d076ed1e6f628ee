// A runtime tree of its own for one run of the program: the executable (a hard link, else a copy) beside
// a copy of the build's data, so a test may change what the program finds beside it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "RunningProgram.h"
#include "TestPaths.h"

namespace tn::test {

class RuntimeTree {
 public:
  // Without data/game.map and with an empty data/maps; with plugins/ when withPlugins.
  explicit RuntimeTree(const std::string& prefix, bool withPlugins = false) : folder_(prefix) {
    namespace fs = std::filesystem;
    const fs::path runtime(RuntimeDir()), root(folder_.path());
    std::error_code linked;
    fs::create_hard_link(TN_EXECUTABLE, root / "tarnvel", linked);
    if (linked) fs::copy_file(TN_EXECUTABLE, root / "tarnvel");
    fs::copy(runtime / "data", root / "data", fs::copy_options::recursive);
    fs::remove(root / "data/game.map");
    fs::remove_all(root / "data/maps");
    fs::create_directories(root / "data/maps");
    if (withPlugins) fs::copy(runtime / "plugins", root / "plugins", fs::copy_options::recursive);
  }
  const std::string& dir() const { return folder_.path(); }
  std::string path(const std::string& name) const { return folder_.path() + "/" + name; }
  std::string executable() const { return path("tarnvel"); }

 private:
  TempFolder folder_;
};

}  // namespace tn::test
