// A fresh folder holding a copy of the default map as world.map, for runs of the real program.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "RunningProgram.h"
#include "TestPaths.h"

namespace tn::test {

// Removed with everything in it at the end. The map is one the build generated (by default the
// default map): data/game.map itself may have been changed by runs.
class MapFolder {
 public:
  explicit MapFolder(const std::string& prefix, const std::string& source = PristineDefaultMap())
      : folder_(prefix) {
    std::error_code error;
    if (std::filesystem::is_regular_file(source, error)) std::filesystem::copy_file(source, map(), error);
  }
  const std::string& dir() const { return folder_.path(); }
  std::string map() const { return path("world.map"); }
  std::string path(const std::string& name) const { return folder_.path() + "/" + name; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }

 private:
  TempFolder folder_;
};

}  // namespace tn::test
