// One simulation tick: the lock, the settings taken once, the seven timed phases in their fixed order, springs, copy and border.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "simulation/Simulation.h"
#include "platform/FloatingPointGuard.h"
#include "util/RunningAverage.h"

namespace {

// The seven timed phases, in the order phaseTimes reports them.
enum TickPhase : int {
  PhaseGroundDisplace = 0,
  PhaseSourcesHeatRain = 1,
  PhaseHorizontal = 2,
  PhaseCells = 3,
  PhaseCopy = 4,
  PhaseBorder = 5,
  // This phase runs fifth, before copy and border, yet has the last index, so the reported order
  // is not the order of execution.
  PhaseDirtTemp = 6,
};

// Indexed by TickPhase: phaseTimes pairs each name with the average at the same index, so both
// lists must change together.
const char* const PhaseNames[PhaseTimes::PhaseCount] = {
    "ground+displace", "sources+heat+rain", "horizontal", "cells", "copy", "border", "dirt+temp",
};

// The steady clock does not jump when the system time is set, so differences between two stamps
// cannot turn negative.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Ms(int64_t ns) { return double(ns) / 1000000.0; }

}  // namespace

void Simulation::step() {
  FloatingPointGuard flushDenormals;
  TickLockGuard lock(core.lock());
  core.takeTickInputs();

  // Taken after the lock is held, so waiting for it lengthens the interval between ticks but not
  // the tick's own time. From here each stamp ends one phase and starts the next, so the seven
  // times add up to the whole tick.
  const int64_t start = NowNs();
  // Zero means that no tick has run yet, so there is no interval to measure.
  if (lastTickStart != 0) tn::FeedRunningAverage(intervalAverage, Ms(start - lastTickStart));
  lastTickStart = start;

  // Phase 1: ground and displacement.
  syncMapTiles();
  core.advanceClocks();
  if (testPassHook) testPassHook();
  weather.clouds().drift(
      [this](int count, const std::function<void(int)>& task) { core.tickScheduler().forTasks(count, task); });
  cloudPrecipitation();
  core.countTick();
  // The same test guards soilExchange in phase 2, so waking and exchange fall in the same tick.
  if (core.clocks().isTenthTick()) wakeSoilContacts();
  snowTick();
  iceTick();
  core.wakeSourceChunks();
  core.wakePumpsAndHoses();
  wakeChangedTiles();
  wakeSunTileChunks();
  wakeRootChunks();
  wakeDrinkingCells();
  // Comes after the wake calls above, so that the chunks they arm count in this tick's activity.
  core.rebuildChunkActivity();
  displaceFromSolidCells();
  const int64_t t1 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseGroundDisplace], Ms(t1 - start));

  // Phase 2: sources, heat and rain, and everything that lives.
  core.feedSprings();
  core.pumpsAndHoses();
  sunEvaporation();
  publishSoilView();
  if (core.clocks().isTenthTick()) soilExchange();
  plantTick();
  removeMarkedPlants();
  spawnFungi();
  fungusTick();
  sporeTick();
  releaseSeeds();
  seedTick();
  animalTick();
  plantScenePass();
  // Lands the drops that cloudPrecipitation moved in phase 1.
  landDrops();
  applySnowMelt();
  applyFreezing();
  const int64_t t2 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseSourcesHeatRain], Ms(t2 - t1));

  // Phase 3: head and horizontal flow.
  const int64_t h0 = NowNs();
  core.computeHead();
  // The head's time is noted separately but is also part of the horizontal phase, which is
  // measured from t2.
  core.noteHeadTime(Ms(NowNs() - h0));
  core.horizontalPhase();
  core.probeInactiveEdges();
  const int64_t t3 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseHorizontal], Ms(t3 - t2));

  // Phase 4: the cells of the active runs, row by row.
  core.cellsPhase();
  const int64_t t4 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseCells], Ms(t4 - t3));

  // Phase 5: dirt and temperature.
  core.dirtTransportTick();
  plantLitter();
  soilErosion();
  dirtBiologyTick();
  core.temperatureTick();
  const int64_t t5 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseDirtTemp], Ms(t5 - t4));

  // Phase 6: the next state becomes the current one.
  core.copyActiveRuns();
  // Must follow the copy, so that the search sees the masses that are now current.
  detachHangingWater();
  core.updateChunkActivity();
  const int64_t t6 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseCopy], Ms(t6 - t5));

  // Phase 7: the border and the books.
  core.borderPhase();
  const int64_t t7 = NowNs();
  tn::FeedRunningAverage(phaseAverage[PhaseBorder], Ms(t7 - t6));
  tn::FeedRunningAverage(tickAverage, Ms(t7 - start));
}

void Simulation::syncMapTiles() {
  // When this returns false, seeds, hoses and soil all stay as they are.
  if (!core.readMapTiles(mapPlantSeeds, mapPlantSeedKinds, mapFungusSeeds)) return;
  plants.takeSeedTiles(mapPlantSeeds, mapPlantSeedKinds);
  fungi.takeSeedTiles(mapFungusSeeds);
  syncSeedTilePlants();
  syncFungusSeedTiles();
  core.fitHosesToPumps();
  rebuildSoil();
}

void Simulation::displaceFromSolidCells() {
  core.displaceFromSolidCells();
  weather.takeFallingWater(core.fallenWater());
  // The weather has taken this water over; left in the list, it would be handed over again next
  // tick.
  core.clearFallenWater();
}

void Simulation::wakeChangedTiles() {
  if (!core.wakeEditedChunks()) {
    animals.noteChangedTiles(core.tiles().editedTiles());
  }
}

// Takes no lock: each value is a relaxed atomic load, so the numbers may come from different
// ticks.
bool Simulation::phaseTimes(PhaseTimes& out) {
  out.interval = intervalAverage.load(std::memory_order_relaxed);
  out.tick = tickAverage.load(std::memory_order_relaxed);
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) {
    out.names[i] = PhaseNames[i];
    out.times[i] = phaseAverage[i].load(std::memory_order_relaxed);
  }
  return true;
}
