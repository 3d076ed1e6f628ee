// The daily arrival and the animal report inside the simulation: their hooks into the birds and the
// water quality, and the walkers' view of the soil, snow and plants.
#include "animals/AnimalArrival.h"
#include "animals/AnimalReport.h"
#include "world/core/SimCells.h"
#include "world/core/WaterCA.h"

namespace {

// What the arrival and the report ask of the birds and the water quality.
struct SimArrivalHooks {
  WaterCA& ca;
  int countBirdTrees() const { return ca.countBirdTrees(); }
  bool findPerch(int plant, double& x, double& y) const { return ca.findPerch(plant, x, y); }
  bool birdIsHeld(const Animal& bird) const { return ca.birdIsHeld(bird); }
  double oxygen(int x, int y) const { return ca.oxygenLevel(x, y); }
  bool tooCold(int x, int y) const { return ca.isTooColdForFish(x, y); }
};

WalkerGround WalkerGroundOf(WaterCA& ca) {
  return WalkerGround{ca.animals,
                      ca.plants,
                      AnimalGround{ca.soil.soilMoisture, ca.soil.soilIndex, ca.width / 8, ca.height / 8},
                      ca.snowIce.snowCover,
                      ca.soil.soilTiles,
                      ca.soil.openToppedTiles};
}

}  // namespace

void WaterCA::animalArrival(const AnimalTickValues& values) {
  tn::SimCells cells(*this);
  SimArrivalHooks hooks{*this};
  tn::AnimalArrival(cells, WalkerGroundOf(*this), tn::ArrivalChunks{chunkState, chunksPerRow}, hooks)
      .animalArrival(values);
}

std::string WaterCA::animalReport(bool list) {
  SimulationLockGuard guard(simLock);
  tn::SimCells cells(*this);
  SimArrivalHooks hooks{*this};
  return tn::AnimalReport(cells, WalkerGroundOf(*this), hooks, list);
}
