// The four operations that save and load water states and maps, and the logged load with its retry.
#include <filesystem>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "util/CorvanLog.h"
#include "world/state/WaterStateFormat.h"

namespace {
constexpr const char* kStateProblem = "its water state could not be read";

// Both paths name the same file (also through "..", "." or symlinks).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code errorA, errorB;
  const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, errorA);
  const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, errorB);
  return a == b || (!errorA && !errorB && canonicalA == canonicalB);
}
}  // namespace

bool Simulation::loadStateLocked(const std::vector<uint8_t>& blob) {
  const std::optional<std::string> message = readState(blob, false);
  if (!message) {
    stateLoadFailed.store(false);
    stateLoadProblem.clear();
    return true;
  }
  constexpr size_t kVersionEnd = 8;
  const bool version7 = blob.size() >= kVersionEnd && blob[4] == tn::kVersionBroken7 && blob[5] == 0 &&
                        blob[6] == 0 && blob[7] == 0;
  if (version7 && !readState(blob, true)) {
    TN_LOG(LogInfo, "%s", tn::kStateBroken7Notice);
    stateLoadFailed.store(false);
    stateLoadProblem.clear();
    return true;
  }
  // An empty blob is a map saved without water: the start state, nothing lost.
  stateLoadFailed.store(!message->empty());
  stateLoadProblem = message->empty() ? std::string() : kStateProblem;
  if (!message->empty()) TN_LOG(LogError, "%s", message->c_str());
  return false;
}

void Simulation::saveState(std::vector<uint8_t>& out) {
  SimulationLockGuard guard(core.lock());
  writeState(out);
}

LoadOutcome Simulation::loadState(const std::vector<uint8_t>& blob) {
  SimulationLockGuard guard(core.lock());
  if (loadStateLocked(blob)) return {};
  // An empty blob is the start state, nothing lost; else the world stands empty.
  if (!stateLoadFailed.load()) return {LoadOutcome::Result::New, {}};
  return {LoadOutcome::Result::NotWhole, stateLoadProblem};
}

LoadOutcome Simulation::loadMap(const std::string& path) {
  SimulationLockGuard guard(core.lock());
  Map* map = core.map() != nullptr ? core.map() : g_world;
  if (map == nullptr) return {LoadOutcome::Result::Refused, "no map"};
  const std::string target = path.empty() ? map->currentPath : path;
  const MapFileRead read = map->load(target);
  if (read.status == MapFileStatus::Refused) {
    const LoadOutcome refused{LoadOutcome::Result::Refused, read.problem};
    // Nothing was taken from the file: a world that has a file of its own stays as it was.
    if (!map->currentPath.empty()) return refused;
    // A world without a file yet (the program's first): an empty one at that path, never saved over it.
    map->currentPath = target;
    allocate(*map);
    loadStateLocked({});
    stateLoadFailed.store(true);
    stateLoadProblem = read.problem;
    return refused;
  }
  // A map of another size has new cell layers: the grid follows it (the world starts empty anyway).
  if (map->cellWidth != core.gridWidth() || map->cellHeight != core.gridHeight() || core.map() != map) allocate(*map);
  loadStateLocked(read.stateBlob);
  if (read.status == MapFileStatus::Damaged) {
    stateLoadFailed.store(true);
    stateLoadProblem = kStateProblem;
  }
  if (stateLoadFailed.load()) return {LoadOutcome::Result::NotWhole, stateLoadProblem};
  // No file at the path: an empty map that may be saved there.
  if (read.status == MapFileStatus::New) return {LoadOutcome::Result::New, {}};
  return {};
}

MapFileWrite Simulation::saveMap(const std::string& path) {
  SimulationLockGuard guard(core.lock());
  return saveMapHeld(path);
}

MapFileWrite Simulation::saveMapHeld(const std::string& path) {
  Map* map = core.map() != nullptr ? core.map() : g_world;
  if (map == nullptr) return {false, "no map"};
  // Writing the empty world over the file that was not read whole would lose what it holds; saving
  // under another name stays possible.
  if (stateLoadFailed.load() && (path.empty() || SameFile(path, map->currentPath))) {
    MapFileWrite refused{false, "it was not read whole (" + stateLoadProblem + "), save under another name"};
    TN_LOG(LogError, "Not saving '%s': %s", map->currentPath.c_str(), refused.problem.c_str());
    return refused;
  }
  std::vector<uint8_t> blob;
  writeState(blob);
  MapFileWrite saved = map->save(path.empty() ? map->currentPath : path, blob);
  if (saved) {
    stateLoadFailed.store(false);
    stateLoadProblem.clear();
  }
  return saved;
}
