// Writes the default landscape as a map file with its water state: its streams already running, its
// plants grown and its animals about (or, for tests that count animals from none, without animals).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/ScenariosLandscape.h"
#include "world/map/TileAtlas.h"

namespace {
// Ticks run before saving, so that the springs' water already runs down the hill when the program opens.
constexpr int kWarmUpTicks = 400;

int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "defaultmap: %s: %s\n", what, path.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  const bool withoutAnimals = argc == 4 && std::strcmp(argv[3], "--without-animals") == 0;
  if (argc != 3 && !withoutAnimals) {
    std::fprintf(stderr, "usage: %s <tiles.png> <output.map> [--without-animals]\n", argv[0]);
    return 2;
  }
  const std::string atlas = argv[1], output = argv[2];
  auto map = std::make_unique<Map>();
  // The real tile shapes: water is placed only where the program will find open cells.
  if (InstallTileAtlasShapes(*map, atlas) <= 0) return Fail("cannot read the tile shapes of", atlas);
  auto ca = std::make_unique<Simulation>();
  tn::BuildDefaultLandscape(*map, *ca);
  tn::GrowDefaultLandscape(*map, *ca);
  if (!withoutAnimals) tn::PopulateDefaultLandscape(*ca);
  for (int tick = 0; tick < kWarmUpTicks; ++tick) ca->step();
  if (ca->core.pumps().pumps.size() != 1 || ca->core.pumps().pumps.front().openEnds.empty())
    return Fail("the pump has no hose end in", output);
  if (!ca->saveMap(output)) return Fail("cannot write", output);
  return 0;
}
