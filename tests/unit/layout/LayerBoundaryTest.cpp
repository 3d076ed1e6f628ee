// The lines between the layers: no file of the windowless simulation's folders includes an engine, UI,
// console or screenplay header, nor a library only the application links; no UI or console file
// includes an engine header (the engine holds the window's parts and hands the commands their host,
// not the other way round); the engine includes nothing of the screenplays (a playing screenplay is a
// FrameScript to it); the application (engine, UI, console, screenplays) reaches the simulation
// through its interfaces, never its composition root (only the program's entry builds it); the water
// core (world/) includes nothing of the subsystems (ecology/, animals/) or of the composition root
// (simulation/), and the subsystems include nothing of the root; a state class's stores header
// (`...Stores.h`, its passes' way to its private fields) is included only by its own folder and that
// folder's sub-folders (the animals' birds/, fish/ and walkers/), the water core's
// (world/core/WaterCoreStores.h) by any folder of world/, which the core spans.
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

// A layer rule: files under these folders include nothing under those, nor a library the pattern matches.
struct LayerRule {
  std::vector<std::string> folders;
  std::vector<std::string> forbiddenFolders;
  const std::regex* forbiddenLibraries;
};

const std::vector<LayerRule>& LayerRules() {
  static const std::vector<LayerRule> rules = {
      {{std::begin(kSimulationFolders), std::end(kSimulationFolders)},
       {std::begin(kApplicationFolders), std::end(kApplicationFolders)},
       &kApplicationLibraries},
      {{"ui", "console"}, {"engine"}, nullptr},
      {{"engine"}, {"screenplay"}, nullptr},
      {{"engine", "ui", "console", "screenplay"}, {"simulation"}, nullptr},
      {{"world"}, {"ecology", "animals", "simulation"}, nullptr},
      {{"ecology", "animals"}, {"simulation"}, nullptr},
  };
  return rules;
}

// Adds "file:line: include" for every include of the file that crosses the rule upwards.
void FindUpwardIncludesOf(const fs::path& file, const LayerRule& rule, const fs::path& sourceRoot,
                          std::vector<std::string>& findings) {
  static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, includeLine)) continue;
    const std::string target = match[2];
    bool upward = match[1] == "<" && rule.forbiddenLibraries && std::regex_match(target, *rule.forbiddenLibraries);
    for (const fs::path& candidate : {file.parent_path() / target, sourceRoot / target}) {
      for (const std::string& above : rule.forbiddenFolders) upward = upward || IsUnder(candidate, sourceRoot / above);
    }
    if (upward) {
      findings.push_back(fs::relative(file, sourceRoot).string() + ":" + std::to_string(number) + ": " + target);
    }
  }
}

// "file:line: include" for every include that crosses a layer rule upwards.
std::vector<std::string> FindUpwardIncludes(const fs::path& sourceRoot) {
  std::vector<std::string> findings;
  for (const LayerRule& rule : LayerRules()) {
    for (const std::string& top : rule.folders) {
      const fs::path folder = sourceRoot / top;
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) FindUpwardIncludesOf(entry.path(), rule, sourceRoot, findings);
      }
    }
  }
  return findings;
}

// Whether `folder` is `root` or lies below it (whole path components, so ecology/soilbank is not
// below ecology/soil).
bool InFolderTree(const fs::path& folder, const fs::path& root) {
  const fs::path f = folder.lexically_normal(), r = root.lexically_normal();
  return std::mismatch(r.begin(), r.end(), f.begin(), f.end()).first == r.end();
}

// The folder tree whose files may include that stores header: the header's folder, or all of world/ for
// a header there.
fs::path StoresHome(const fs::path& header, const fs::path& sourceRoot) {
  const fs::path world = sourceRoot / "world";
  return InFolderTree(header.parent_path(), world) ? world : header.parent_path();
}

// "file:line: include" for every include of a `...Stores.h` header from outside the header's folder
// tree.
std::vector<std::string> FindForeignStoresIncludes(const fs::path& sourceRoot) {
  static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]*Stores\.h)")re");
  std::vector<std::string> findings;
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, includeLine)) continue;
      const std::string target = match[1];
      fs::path header = entry.path().parent_path() / target;
      if (!fs::exists(header)) header = sourceRoot / target;
      if (!InFolderTree(entry.path().parent_path(), StoresHome(header, sourceRoot))) {
        findings.push_back(fs::relative(entry.path(), sourceRoot).string() + ":" + std::to_string(number) + ": " + target);
      }
    }
  }
  return findings;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(LayerBoundary, NoFileIncludesALayerAboveIt) {
  const std::vector<std::string> findings = FindUpwardIncludes(fs::path(tn::test::SourceDir()) / "src");
  std::string list;
  for (const std::string& finding : findings) list += finding + "\n";
  EXPECT_TRUE(findings.empty()) << "files reaching a layer above them:\n" << list;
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
  WriteFile(root / "engine/Engine.h", "#pragma once\n");
  WriteFile(root / "ui/paint/Painter.cpp", "#include <SDL_mixer.h>\n#include \"ui/Toolbar.h\"\n#include \"engine/Engine.h\"\n");
  WriteFile(root / "ui/hud/Relative.h", "#include \"../../engine/Engine.h\"\n");
  WriteFile(root / "console/Commands.cpp", "#include \"ui/Toolbar.h\"\n#include \"engine/Engine.h\"\n");
  WriteFile(root / "console/Relative.cpp", "#include \"../engine/Engine.h\"\n");
  WriteFile(root / "engine/UsesUi.cpp", "#include \"ui/Toolbar.h\"\n");
  WriteFile(root / "screenplay/Runner.h", "#include \"engine/Engine.h\"\n");
  WriteFile(root / "engine/Frame.cpp", "#include \"engine/Engine.h\"\n// runner\n#include \"screenplay/Runner.h\"\n");

  std::vector<std::string> findings = FindUpwardIncludes(root);
  std::sort(findings.begin(), findings.end());
  EXPECT_EQ(findings, (std::vector<std::string>{"animals/Mixer.cpp:1: SDL_mixer.h",
                                                "console/Commands.cpp:2: engine/Engine.h",
                                                "console/Relative.cpp:1: ../engine/Engine.h",
                                                "ecology/plants/Relative.cpp:1: ../../ui/Toolbar.h",
                                                "engine/Frame.cpp:3: screenplay/Runner.h",
                                                "ui/hud/Relative.h:1: ../../engine/Engine.h",
                                                "ui/paint/Painter.cpp:3: engine/Engine.h",
                                                "world/flow/ByRoot.cpp:2: ui/Toolbar.h"}));
}

TEST(LayerBoundary, PlantedIncludesOfTheRootFromTheApplicationAreFound) {
  tn::test::TempFolder temp("app-layers");
  const fs::path root = fs::path(temp.path()) / "src";
  WriteFile(root / "simulation/Simulation.h", "#pragma once\n");
  WriteFile(root / "world/core/CA.h", "#pragma once\n");
  WriteFile(root / "ui/mapdialog/Dialog.cpp", "#include \"world/core/CA.h\"\n#include \"simulation/Simulation.h\"\n");
  WriteFile(root / "console/Stat.cpp", "#include \"../simulation/Simulation.h\"\n");
  WriteFile(root / "screenplay/Runner.cpp", "// runner\n#include \"simulation/Simulation.h\"\n");
  WriteFile(root / "engine/Engine.cpp", "#include \"world/core/CA.h\"\n");
  WriteFile(root / "engine/Exit.cpp", "#include \"simulation/Simulation.h\"\n");
  WriteFile(root / "main.cpp", "#include \"simulation/Simulation.h\"\n");

  std::vector<std::string> findings = FindUpwardIncludes(root);
  std::sort(findings.begin(), findings.end());
  EXPECT_EQ(findings, (std::vector<std::string>{"console/Stat.cpp:1: ../simulation/Simulation.h",
                                                "engine/Exit.cpp:1: simulation/Simulation.h",
                                                "screenplay/Runner.cpp:2: simulation/Simulation.h",
                                                "ui/mapdialog/Dialog.cpp:2: simulation/Simulation.h"}));
}

TEST(LayerBoundary, PlantedIncludesOfTheRootAndTheSubsystemsAreFound) {
  tn::test::TempFolder temp("core-layers");
  const fs::path root = fs::path(temp.path()) / "src";
  WriteFile(root / "simulation/Simulation.h", "#pragma once\n");
  WriteFile(root / "ecology/plants/Plants.h", "#pragma once\n");
  WriteFile(root / "animals/Animal.h", "#pragma once\n");
  WriteFile(root / "world/core/Core.h", "#pragma once\n");
  WriteFile(root / "world/core/Core.cpp", "#include \"world/core/Core.h\"\n#include \"simulation/Simulation.h\"\n");
  WriteFile(root / "world/dirt/Sources.cpp", "#include \"../../ecology/plants/Plants.h\"\n");
  WriteFile(root / "world/flow/Fish.cpp", "// fish\n// more\n#include \"animals/Animal.h\"\n");
  WriteFile(root / "animals/Up.cpp", "#include \"ecology/plants/Plants.h\"\n#include \"simulation/Simulation.h\"\n");
  WriteFile(root / "ecology/plants/Fine.cpp", "#include \"world/core/Core.h\"\n");
  WriteFile(root / "simulation/Root.cpp", "#include \"animals/Animal.h\"\n#include \"world/core/Core.h\"\n");

  std::vector<std::string> findings = FindUpwardIncludes(root);
  std::sort(findings.begin(), findings.end());
  EXPECT_EQ(findings, (std::vector<std::string>{"animals/Up.cpp:2: simulation/Simulation.h",
                                                "world/core/Core.cpp:2: simulation/Simulation.h",
                                                "world/dirt/Sources.cpp:1: ../../ecology/plants/Plants.h",
                                                "world/flow/Fish.cpp:3: animals/Animal.h"}));
}

TEST(LayerBoundary, StoresHeadersStayInTheirFolder) {
  EXPECT_EQ(FindForeignStoresIncludes(fs::path(tn::test::SourceDir()) / "src"), std::vector<std::string>{});

  tn::test::TempFolder temp("stores");
  const fs::path root = fs::path(temp.path()) / "src";
  WriteFile(root / "ecology/snowice/SnowStores.h", "#pragma once\n");
  WriteFile(root / "ecology/snowice/SnowPass.h", "#include \"ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "ecology/snowice/Relative.cpp", "#include \"SnowStores.h\"\n");
  WriteFile(root / "ecology/snowice/drift/Drift.h", "#include \"ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "ecology/snowicecap/Cap.h", "#include \"ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "animals/Drink.h", "// drink\n#include \"ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "simulation/Snow.cpp", "#include \"../ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "ecology/soil/Wet.cpp", "#include \"ecology/snowice/SnowStores.h\"\n");
  WriteFile(root / "world/core/CoreStores.h", "#pragma once\n");
  WriteFile(root / "world/flow/Flow.cpp", "#include \"world/core/CoreStores.h\"\n");
  WriteFile(root / "world/dirt/Relative.cpp", "#include \"../core/CoreStores.h\"\n");
  WriteFile(root / "simulation/Root.cpp", "#include \"world/core/CoreStores.h\"\n");
  WriteFile(root / "animals/Relative.cpp", "#include \"../world/core/CoreStores.h\"\n");
  std::vector<std::string> findings = FindForeignStoresIncludes(root);
  std::sort(findings.begin(), findings.end());
  EXPECT_EQ(findings, (std::vector<std::string>{"animals/Drink.h:2: ecology/snowice/SnowStores.h",
                                                "animals/Relative.cpp:1: ../world/core/CoreStores.h",
                                                "ecology/snowicecap/Cap.h:1: ecology/snowice/SnowStores.h",
                                                "ecology/soil/Wet.cpp:1: ecology/snowice/SnowStores.h",
                                                "simulation/Root.cpp:1: world/core/CoreStores.h",
                                                "simulation/Snow.cpp:1: ../ecology/snowice/SnowStores.h"}));
}

}  // namespace
