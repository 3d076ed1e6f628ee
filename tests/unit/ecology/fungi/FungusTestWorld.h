// A fake world for the fungus passes: cells, soil tiles by position, plants and a record of what the
// passes handed to the soil, the dirt and the seed tiles.
#pragma once

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "FakeCells.h"
#include "ecology/fungi/FungusLife.h"
#include "StateAccess.h"

namespace tn::test {

struct FakeFungusHooks {
  // Moisture by tile; a tile without an entry has no soil at all, which is not the same as dry
  // soil at 0.
  std::map<std::pair<int, int>, double> soil;
  std::vector<std::pair<int, int>> openTopped;
  bool shaded = false;
  std::map<std::pair<int, int>, int> variants;
  std::vector<std::tuple<int, int, double>> organic;
  std::vector<std::pair<int, int>> used;
  std::vector<double> returned;  // water of dead fungi

  // The pointer leads into the map and stays valid while other tiles are added, as map nodes do
  // not move.
  const double* soilMoisture(int tx, int ty) const {
    const auto found = soil.find({tx, ty});
    return found != soil.end() ? &found->second : nullptr;
  }
  // Returns the difference the tile really lost, which rounding can make differ from amount, so
  // that the water balance closes exactly. The tile must have an entry, since at() throws
  // otherwise.
  double takeSoilWater(int tx, int ty, double amount) {
    double& moisture = soil.at({tx, ty});
    const double before = moisture;
    moisture = before - amount;
    return before - moisture;
  }
  int openToppedCount() const { return int(openTopped.size()); }
  void openToppedTile(int i, int& tx, int& ty) const { std::tie(tx, ty) = openTopped[size_t(i)]; }
  // One switch for the whole world: every tile is shaded or none is.
  bool shadedByCrown(int, int) const { return shaded; }
  void addOrganic(int x, int y, double amount) { organic.emplace_back(x, y, amount); }
  void queueSeedTileUsed(int tx, int ty) { used.emplace_back(tx, ty); }
  void waterToSoil(const Fungus& f) { returned.push_back(f.size); }
  int seedVariant(int tx, int ty) const {
    const auto found = variants.find({tx, ty});
    return found != variants.end() ? found->second : 0;
  }
};

// Autumn: the fungus season at its height (e = 1), vegetation active.
inline FungusSeason Autumn(double step = 1.0) {
  FungusSeason s;
  s.step = step;
  s.activity = 0.5;
  s.factor = 1.0;
  return s;
}

inline FungusSeason WinterRest(double step = 1.0) {
  FungusSeason s;
  s.step = step;
  s.activity = 0.0;
  s.factor = 0.0;
  return s;
}

struct FungusWorld {
  FakeCells cells{48, 48};
  FungusPopulation population;
  std::vector<Plant> plants;
  FakeFungusHooks hooks;

  // Asking for a tile creates it with moisture 0, so even a mere read through here turns it into
  // soil for the passes.
  double& soil(int tx, int ty) { return hooks.soil[{tx, ty}]; }
  // The reference holds only until the next fungus is added, as the vector may then move.
  Fungus& add(int kind, int tx = 2, int ty = 2, int32_t seed = 7) {
    Fungus& f = tn::test::FungiOf(population).fungi.emplace_back();
    f.tileX = tx, f.tileY = ty, f.kind = kind, f.seed = seed;
    return f;
  }
  // The decay default leaves the wood mostly sound. The reference ends with the next plant added,
  // as for fungi.
  Plant& deadWood(int tx, int ty, double decay = 0.2) {
    Plant& p = plants.emplace_back();
    p.tileX = tx, p.tileY = ty, p.deadWood = 1, p.decay = decay;
    return p;
  }
  void spawn(const FungusSeason& s) { SpawnFungi(population, plants, cells, hooks, s); }
  // Each pass works on the same population, plants, cells and hooks, so a test can run them in
  // turn and read the effects from the members.
  void tick(const FungusSeason& s) { FungusLifeTick(population, plants, cells, hooks, s); }
  void spores(const FungusSeason& s, int drift = 0) { SporeTick(population, plants, cells, hooks, s, drift); }
};

}  // namespace tn::test
