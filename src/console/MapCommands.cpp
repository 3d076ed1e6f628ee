// Map and file console commands: set, clear, reload, load, save, maps.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "console/CommandHost.h"
#include "console/CommandsSupport.h"
#include "console/ConsoleCommands.h"
#include "console/FileAccess.h"
#include "world/map/SavedMaps.h"
#include "world/map/TileKind.h"

using tn::WordToInt;

namespace {

constexpr int kLastLayer = Map::LayerCount - 1;
constexpr int kLargestTileValue = 65535;

void SetConsoleHeight(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  const int32_t lines = WordToInt(call.words[2]);
  if (lines > 100) {
    console.print("value too high");
    return;
  }
  if (lines <= 0) {
    console.print("value too low");
    return;
  }
  console.setHeight(lines);
  g_commandHost->layoutLabels();
  console.show();
  console.print("Setting console-height to %d lines", lines);
}

void SetSwitch(CommandCall& call, bool& value, const char* name) {
  const std::string& how = call.words[2];
  if (how == "on") {
    call.console().setSwitch(value, true, name);
  } else if (how == "off") {
    call.console().setSwitch(value, false, name);
  } else if (how == "swap") {
    call.console().toggleSwitch(value, name);
  }
}

void SetField(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  const CommandWords& words = call.words;
  if (words.size() >= 8) {
    console.print("Missing parameter for field-command");
    return;
  }
  const bool withLayer = words.size() >= 6;
  const std::size_t first = withLayer ? 3 : 2;
  const int32_t layer = withLayer ? WordToInt(words[2]) : g_commandHost->currentLayer();
  const int32_t x = WordToInt(words[first]);
  const int32_t y = WordToInt(words[first + 1]);
  const int32_t kind = WordToInt(words[first + 2]);
  const int32_t variant = words.size() == 7 ? WordToInt(words[6]) : 0;
  if (IsWaterLevelKind(kind)) {
    console.print("Tile %d is a free slot (tiles %d-%d are not used)", kind, int(TileWaterLevelFirst),
                  int(TileWaterLevelLast));
    return;
  }
  // A kind or layer outside the map's ranges would be cut to 16 and 8 bits and land somewhere else. A
  // kind beyond the tile set is kept as a map file keeps it: it has no picture and no shape.
  if (kind < 0 || kind > kLargestTileValue) {
    console.print("Invalid tile %d (valid: 0-%d)", kind, kLargestTileValue);
    return;
  }
  if (!Map::isLayer(layer)) {
    console.print("Invalid layer (valid: 0-%d)", kLastLayer);
    return;
  }
  // A tile outside the map would be placed nowhere: saying "Setting" would report a failure as success.
  if (g_world && !g_world->containsTile(x, y)) {
    console.print("Invalid position %d:%d (valid: 0-%d:0-%d)", x, y, g_world->width - 1, g_world->height - 1);
    return;
  }
  console.print("Setting tile %d on layer %d of position %d:%d", kind, layer, x, y);
  if (withLayer && IsSeedKind(kind)) g_ca->setSeedVariant(x, y, variant);
  if (g_world) g_world->placeTile(x, y, uint16_t(kind), layer);
}

// The path a load or save works on: the current map for the bare command, else the named one.
std::string TargetPath(const CommandCall& call) {
  if (call.count() == 1) return g_world ? g_world->currentPath : std::string();
  return MapPathFromName(call.words[1]);
}

// Why a TCP client may not name this map file; the bare command names none (the current map is the
// operator's choice, also outside data/).
std::string NamedFileRefused(const CommandCall& call, const std::string& path) {
  if (call.count() == 1) return {};
  return tn::console::RefuseFileForParser(call.parser, path, tn::console::FileUse::Map);
}

std::string CurrentDisplayName() { return ShownName(MapDisplayName(g_world ? g_world->currentPath : std::string())); }

// The reply to loading a map file that exists; a water state that could not be read is no success.
void ReportLoaded(ConsoleBuffer& console, bool loaded, const char* verb) {
  const std::string name = CurrentDisplayName();
  if (loaded) {
    console.print("'%s' %s", name.c_str(), verb);
  } else {
    console.print("'%s' %s, but its water state could not be read: the water world starts empty (see the log)",
                  name.c_str(), verb);
  }
}

std::string LocalTimeText(int64_t modifiedNanoseconds) {
  using namespace std::chrono;
  const std::filesystem::file_time_type stamp{duration_cast<std::filesystem::file_time_type::duration>(
      nanoseconds(modifiedNanoseconds))};
  const std::time_t seconds = system_clock::to_time_t(file_clock::to_sys(stamp));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) text[0] = '\0';
  return text;
}

// Loads with the refresh painting paused: the load resizes and rewrites what the painter reads.
LoadOutcome LoadMapPaused(const std::string& path) {
  LoadOutcome outcome;
  g_commandHost->whileRefreshPaused([&] { outcome = g_ca->loadMap(path); });
  return outcome;
}

// The reply to a load of something that exists at the path.
void ReportLoad(CommandCall& call, const std::string& path, const LoadOutcome& outcome, const char* verb) {
  if (outcome.refused()) {
    call.console().print("Can't load '%s': %s", ShownName(path).c_str(), ShownName(outcome.problem).c_str());
    if (outcome.problem == kMapInUseReason) g_commandHost->showMapInUse(path);
    return;
  }
  g_commandHost->updateWindowTitle();
  ReportLoaded(call.console(), outcome.whole(), verb);
}

}  // namespace

CommandResult CommandSet(CommandCall& call) {
  const CommandWords& words = call.words;
  if (words.size() < 3) return CommandResult::GoOn;
  const std::string& what = words[1];
  if (words.size() == 3 && MatchesAlias(what, {"console", "c"})) {
    SetConsoleHeight(call);
  } else if (words.size() == 3 && MatchesAlias(what, {"raster", "r"})) {
    SetSwitch(call, g_commandHost->gridSwitch(CommandHost::Grid::Tiles), "Raster");
  } else if (words.size() == 3 && MatchesAlias(what, {"craster", "cr"})) {
    SetSwitch(call, g_commandHost->gridSwitch(CommandHost::Grid::Cells), "CRaster");
  } else if (words.size() >= 5 && MatchesAlias(what, {"field", "f"})) {
    SetField(call);
  }
  return CommandResult::GoOn;
}

namespace {

// "clear all", "clear layer <n>" and "clear ca <0|1>" on the map; other words change nothing.
void ClearMap(const CommandWords& words, ConsoleBuffer& console, Map& map) {
  if (words.size() == 2 && words[1] == "all") {
    for (auto& layer : map.layers) std::fill(layer.begin(), layer.end(), uint16_t(TileEmpty));
    std::fill(map.cellKind.begin(), map.cellKind.end(), uint8_t(0));
    map.rebuildCellMasks();
    g_ca->resetWater(true);
    console.print("Cleared the map, all water is back in the reservoir");
  } else if (words.size() == 3 && words[1] == "layer") {
    const int32_t layer = WordToInt(words[2]);
    if (!Map::isLayer(layer)) {
      console.print("Invalid layer (valid: 0-%d)", kLastLayer);
      return;
    }
    console.print("Clearing layer %d", layer);
    std::fill(map.layers[layer].begin(), map.layers[layer].end(), uint16_t(TileEmpty));
    map.rebuildCellMasks();
  } else if (words.size() == 3 && words[1] == "ca") {
    const int32_t which = WordToInt(words[2]);
    if (which != 0 && which != 1) {
      console.print("Invalid CA (valid: 0-1)");
      return;
    }
    console.print("Clearing CA %d", which);
    if (which == 0) {
      std::fill(map.cellKind.begin(), map.cellKind.end(), uint8_t(0));
      map.rebuildCellMasks();
    } else if (which == 1) {
      g_ca->resetWater(false);
    }
  }
}

}  // namespace

CommandResult CommandClear(CommandCall& call) {
  if (!g_world) return CommandResult::GoOn;
  // Clearing rewrites the tiles, cell kinds and water the painter reads.
  g_commandHost->whileRefreshPaused([&] { ClearMap(call.words, call.console(), *g_world); });
  return CommandResult::GoOn;
}

CommandResult CommandReload(CommandCall& call) {
  const std::string path = g_world ? g_world->currentPath : std::string();
  if (!MapFileExists(path)) {
    call.console().print("'%s' is not saved yet", ShownName(MapDisplayName(path)).c_str());
    return CommandResult::GoOn;
  }
  ReportLoad(call, path, LoadMapPaused(std::string()), "reloaded");
  return CommandResult::GoOn;
}

CommandResult CommandLoad(CommandCall& call) {
  const std::string path = TargetPath(call);
  if (call.count() >= 3) {
    call.console().print("Invalid syntax: load [name]");
    return CommandResult::GoOn;
  }
  const std::string refused = NamedFileRefused(call, path);
  if (!refused.empty()) {
    call.console().print("Can't load '%s': %s", ShownName(path).c_str(), ShownName(refused).c_str());
    return CommandResult::GoOn;
  }
  if (!MapFileExists(path)) {
    call.console().print("Map '%s' not found (see 'maps')", ShownName(path).c_str());
    return CommandResult::GoOn;
  }
  ReportLoad(call, path, LoadMapPaused(path), "loaded");
  return CommandResult::GoOn;
}

CommandResult CommandSave(CommandCall& call) {
  const std::string path = TargetPath(call);
  if (call.count() >= 3) {
    call.console().print("Invalid syntax: save [name]");
    return CommandResult::GoOn;
  }
  // Such a name would reach every client that lists the maps.
  if (call.count() == 2 && HoldsControlCharacter(call.words[1])) {
    call.console().print("Can't save '%s': a map name may not hold control characters",
                         ShownName(path).c_str());
    return CommandResult::GoOn;
  }
  const std::string refused = NamedFileRefused(call, path);
  if (!refused.empty()) {
    call.console().print("Can't save '%s': %s", ShownName(path).c_str(), ShownName(refused).c_str());
    return CommandResult::GoOn;
  }
  if (const MapFileWrite saved = g_ca->saveMap(path); !saved) {
    call.console().print("Can't save '%s': %s", ShownName(path).c_str(), ShownName(saved.problem).c_str());
    return CommandResult::GoOn;
  }
  g_commandHost->updateWindowTitle();
  call.console().print("'%s' saved", CurrentDisplayName().c_str());
  return CommandResult::GoOn;
}

CommandResult CommandMaps(CommandCall& call) {
  ConsoleBuffer& console = call.console();
  const std::string current = g_world ? g_world->currentPath : std::string();
  const std::vector<SavedMapEntry> maps = ListSavedMaps();
  console.print("Current map: %s%s", ShownName(MapDisplayName(current)).c_str(),
                MapFileExists(current) ? "" : " (not saved yet)");
  if (maps.empty()) {
    console.print("No saved maps");
    return CommandResult::GoOn;
  }
  for (const SavedMapEntry& entry : maps) {
    console.print("%s  %s  %.1f MB%s", LocalTimeText(entry.modified).c_str(), ShownName(entry.displayName).c_str(),
                  double(entry.size) / 1048576.0, entry.path == current ? "  (current)" : "");
  }
  return CommandResult::GoOn;
}
