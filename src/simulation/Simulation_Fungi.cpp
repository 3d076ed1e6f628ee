// Fungi and spores in the tick: the thin entry points that hand the fungus passes the cells, the plants,
// the soil and the dirt they need.
#include "ecology/fungi/FungusLife.h"
#include "world/core/SimCells.h"
#include "simulation/Simulation.h"
#include "world/dirt/DirtRecords.h"

// What the fungus passes need of the simulation beyond its cells.
struct Simulation::FungusHooks {
  // The hooks are built on the stack for each pass and hold nothing but this reference, so what
  // they read is the current state.
  Simulation& ca;

  // Null where the tile has no soil; otherwise a pointer to the soil's own moisture value.
  const double* soilMoisture(int tx, int ty) const {
    const int32_t tile = ca.soil.soilTileAt(tx, ty);
    return tile >= 0 ? &ca.soil.moisture()[size_t(tile)] : nullptr;
  }
  double takeSoilWater(int tx, int ty, double amount) { return ca.soil.takeWater(ca.soil.soilTileAt(tx, ty), amount); }
  int openToppedCount() const { return int(ca.soil.openTopped().size()); }
  // openTopped holds indices into tiles, so i counts open-topped tiles, from 0 to
  // openToppedCount() - 1. With openTopped {4, 9}, i = 1 yields the position of tiles[9].
  void openToppedTile(int i, int& tx, int& ty) const {
    const SoilTile& tile = ca.soil.tiles()[size_t(ca.soil.openTopped()[size_t(i)])];
    tx = tile.tileX;
    ty = tile.tileY;
  }
  bool shadedByCrown(int tx, int ty) const { return ca.isShadedByCrown(tx, ty); }
  // Booked under DirtFromFungi, so the core can tell this organic dirt from that of other sources.
  void addOrganic(int x, int y, double amount) { ca.core.addDirtFromSource(x, y, DirtOrganic, amount, DirtFromFungi); }
  void queueSeedTileUsed(int tx, int ty) { ca.queueSeedTileUsed(tx, ty); }
  void waterToSoil(const Fungus& fungus) { ca.fungusWaterToSoil(fungus); }
  int seedVariant(int tx, int ty) const { return ca.plants.seedVariantAt(tx, ty); }
};

// Runs on tenth ticks only, unlike the two passes below.
void Simulation::spawnFungi() {
  if (!core.clocks().isTenthTick()) return;
  tn::SimCells cells(core);
  FungusHooks hooks{*this};
  tn::SpawnFungi(fungi, plants.records(), cells, hooks, tn::FungusSeason::of(cells));
}

// Without living fungi the season and hooks are not even built.
void Simulation::fungusTick() {
  if (fungi.members().empty()) return;
  tn::SimCells cells(core);
  FungusHooks hooks{*this};
  tn::FungusLifeTick(fungi, plants.records(), cells, hooks, tn::FungusSeason::of(cells));
}

// Has no early exit for an empty fungus list, so spores are still handled when no fungus is left.
void Simulation::sporeTick() {
  tn::SimCells cells(core);
  FungusHooks hooks{*this};
  tn::SporeTick(fungi, plants.records(), cells, hooks, tn::FungusSeason::of(cells), weather.clouds().driftCount());
}

void Simulation::syncFungusSeedTiles() {
  FungusHooks hooks{*this};
  tn::SyncFungusSeedTiles(fungi, hooks);
}

