// The line between the windowless simulation and the application: no file of the simulation's folders
// includes an engine, UI, console or screenplay header, nor a library only the application links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

const char* const kSimulationFolders[] = {"util", "platform", "world", "ecology", "animals", "simulation"};
const char* const kApplicationFolders[] = {"engine", "ui", "console", "screenplay"};
// Libraries the application links and the simulation must not need.
const std::regex kApplicationLibraries(R"(^(SDL_ttf\.h|SDL_mixer\.h|lua.*|lauxlib\.h|lualib\.h|boost/asio.*|boost/dll.*)$)");

bool IsUnder(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

// "file:line: include" for every include of a simulation file that reaches the application.
std::vector<std::string> FindUpwardIncludes(const fs::path& sourceRoot) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> findings;
  for (const char* top : kSimulationFolders) {
    const fs::path folder = sourceRoot / top;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, includeLine)) continue;
        const std::string target = match[2];
        bool upward = match[1] == "<" && std::regex_match(target, kApplicationLibraries);
        for (const fs::path& candidate : {entry.path().parent_path() / target, sourceRoot / target}) {
          for (const char* app : kApplicationFolders) upward = upward || IsUnder(candidate, sourceRoot / app);
        }
        if (upward) {
          findings.push_back(fs::relative(entry.path(), sourceRoot).string() + ":" + std::to_string(number) +
                             ": " + target);
        }
      }
    }
  }
  return findings;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(LayerBoundary, NoSimulationFileIncludesTheApplication) {
  const std::vector<std::string> findings = FindUpwardIncludes(fs::path(tn::test::SourceDir()) / "src");
  std::string list;
  for (const std::string& finding : findings) list += finding + "\n";
  EXPECT_TRUE(findings.empty()) << "simulation files reaching the application:\n" << list;
}

TEST(LayerBoundary, PlantedUpwardIncludesAreFound) {
  tn::test::TempFolder temp("layers");
  const fs::path root = fs::path(temp.path()) / "src";
  WriteFile(root / "ui/Toolbar.h", "#pragma once\n");
  WriteFile(root / "world/core/Fine.cpp", "#include \"world/core/Fine.h\"\n#include <vector>\n");
  WriteFile(root / "world/core/Fine.h", "#pragma once\n");
  WriteFile(root / "world/flow/ByRoot.cpp", "// flow\n#include \"ui/Toolbar.h\"\n");
  WriteFile(root / "ecology/plants/Relative.cpp", "#include \"../../ui/Toolbar.h\"\n");
  WriteFile(root / "animals/Mixer.cpp", "#include <SDL_mixer.h>\n");
  WriteFile(root / "ui/Allowed.cpp", "#include \"world/core/Fine.h\"\n");

  std::vector<std::string> findings = FindUpwardIncludes(root);
  std::sort(findings.begin(), findings.end());
  EXPECT_EQ(findings, (std::vector<std::string>{"animals/Mixer.cpp:1: SDL_mixer.h",
                                                "ecology/plants/Relative.cpp:1: ../../ui/Toolbar.h",
                                                "world/flow/ByRoot.cpp:2: ui/Toolbar.h"}));
}

}  // namespace
