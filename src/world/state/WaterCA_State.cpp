// The four operations that save and load water states and maps, and the logged load with its retry.
#include "world/map/Map.h"
#include "world/core/WaterCA.h"
#include "util/CorvanLog.h"
#include "world/state/WaterStateFormat.h"

bool WaterCA::loadStateLocked(const std::vector<uint8_t>& blob) {
  const std::optional<std::string> message = readState(blob, false);
  if (!message) {
    stateLoadFailed.store(false);
    return true;
  }
  constexpr size_t kVersionEnd = 8;
  const bool version7 = blob.size() >= kVersionEnd && blob[4] == tn::kVersionBroken7 && blob[5] == 0 &&
                        blob[6] == 0 && blob[7] == 0;
  if (version7 && !readState(blob, true)) {
    TN_LOG(LogInfo, "%s", tn::kStateBroken7Notice);
    stateLoadFailed.store(false);
    return true;
  }
  // An empty blob is a map saved without water: the start state, nothing lost.
  stateLoadFailed.store(!message->empty());
  if (!message->empty()) TN_LOG(LogError, "%s", message->c_str());
  return false;
}

void WaterCA::saveState(std::vector<uint8_t>& out) {
  SimulationLockGuard guard(simLock);
  writeState(out);
}

bool WaterCA::loadState(const std::vector<uint8_t>& blob) {
  SimulationLockGuard guard(simLock);
  return loadStateLocked(blob);
}

bool WaterCA::loadMap(const std::string& path) {
  SimulationLockGuard guard(simLock);
  Map* map = world != nullptr ? world : g_world;
  if (map == nullptr) return false;
  const bool loaded = map->load(path.empty() ? map->currentPath : path);
  // A map of another size has new cell layers: the grid follows it (the world starts empty anyway).
  if (map->cellWidth != width || map->cellHeight != height || world != map) allocate(*map);
  loadStateLocked(map->stateBlob);
  return loaded && !stateLoadFailed.load();
}

bool WaterCA::saveMap(const std::string& path) {
  SimulationLockGuard guard(simLock);
  Map* map = world != nullptr ? world : g_world;
  if (map == nullptr) return false;
  // Writing the empty world over the map whose water state could not be read would lose that state;
  // saving under a name given on purpose stays possible.
  if (path.empty() && stateLoadFailed.load()) {
    TN_LOG(LogError, "Not saving '%s': its water state could not be read and would be lost",
           map->currentPath.c_str());
    return false;
  }
  std::vector<uint8_t> blob;
  writeState(blob);
  const bool saved = map->save(path.empty() ? map->currentPath : path, blob);
  if (saved) stateLoadFailed.store(false);
  return saved;
}
