// The simulation's grids seen through the cell-access contract (CellAccess.h): the one adapter the
// tick hands to the passes of pumps, weather, snow and ice, soil, plants, fungi and animals.
#pragma once

#include <algorithm>

#include "util/RelaxedAccess.h"
#include "world/core/CellAccess.h"
#include "world/core/WaterCore.h"

namespace tn {

class SimCells {
 public:
  explicit SimCells(WaterCore& ca) : ca_(ca) {}

  int gridWidth() const { return ca_.width; }
  int gridHeight() const { return ca_.height; }
  bool isOpen(int x, int y) const { return ca_.cellInGrid(x, y) && ca_.cellKind[y][x] == 0; }
  bool isSimulatedOpen(int x, int y) const {
    return ca_.cellInGrid(x, y) && ca_.chunkActivity.marks[size_t(ca_.chunkActivity.indexOfCell(x, y))] != 0 &&
           ca_.cellKindSnapshot[y][x] == 0;
  }
  float mass(int x, int y) const { return ca_.cellInGrid(x, y) ? ca_.cellMass[y][x] : 0.0f; }
  const float* massRow(int y) const { return ca_.cellMass[y]; }  // y inside the grid
  void storePouredMass(int x, int y, float m) {
    StoreRelaxed(ca_.cellMass[y][x], m);
    ca_.cellMassNext[y][x] = m;
    if (m > WaterCore::WetThreshold) {
      StoreRelaxed(ca_.wetFlags[y][x], uint8_t(1));
      ca_.wetFlagsNext[y][x] = 1;
    }
  }
  void storeDrawnMass(int x, int y, float m) {
    StoreRelaxed(ca_.cellMass[y][x], m);
    ca_.cellMassNext[y][x] = m;
    if (m <= WaterCore::WetThreshold) {
      StoreRelaxed(ca_.wetFlags[y][x], uint8_t(0));
      ca_.wetFlagsNext[y][x] = 0;
    }
  }
  float temperature(int x, int y) const { return ca_.temperatureStore.cell(x, y); }
  void mixTemperature(int x, int y, float oldMass, double inflow, float t) {
    ca_.temperatureStore.mix(x, y, oldMass, inflow, t);
  }
  void addDirt(int x, int y, double fraction, double store[4]) { ca_.dirtStore.add(x, y, fraction, store); }
  void takeDirt(int x, int y, double fraction, double store[4]) { ca_.dirtStore.take(x, y, fraction, store); }
  double takeNutrient(int x, int y, double fraction) { return ca_.dirtStore.takeNutrient(x, y, fraction); }
  void wakeChunk(int x, int y) { ca_.chunkActivity.wake(x, y); }
  void rearmChunk(int x, int y) { ca_.chunkActivity.rearm(x, y); }
  void toReservoir(double water) { ca_.addToReservoir(water); }
  void bookDirtRounding(const double dirt[4]) {
    for (int k = 0; k < DirtLayerCount; ++k) ca_.dirtStore.accounts.rounding[k] += dirt[k];
  }
  void bookDirtRemoved(const double dirt[4]) {
    for (int k = 0; k < DirtLayerCount; ++k) ca_.dirtStore.accounts.removed[k] += dirt[k];
  }
  void bookDirtOut(const double dirt[4]) {
    for (int k = 0; k < DirtLayerCount; ++k) ca_.dirtStore.accounts.out[k] += dirt[k];
  }
  // Cell kinds, fluxes, marks and dirt moves for snow and ice (ecology/snowice/FrozenCellAccess.h).
  // Always inline: the search for hanging water asks it of every cell below a wet one, and GCC left
  // it out of line once the core's header changed.
  [[gnu::always_inline]] uint8_t cellKind(int x, int y) const {
    return ca_.cellInGrid(x, y) ? ca_.cellKind[y][x] : 1;
  }
  uint8_t snapshotKind(int x, int y) const { return ca_.cellInGrid(x, y) ? ca_.cellKindSnapshot[y][x] : 1; }
  void setKind(int x, int y, uint8_t kind) {
    StoreRelaxed(ca_.cellKind[y][x], kind);
    ca_.cellKindSnapshot[y][x] = kind;
  }
  float horizontalFlux(int x, int y) const { return ca_.horizontalFlux[y][x]; }
  float verticalFlux(int x, int y) const { return ca_.verticalFlux[y][x]; }
  void clearHorizontalFlux(int x, int y) { ca_.horizontalFlux[y][x] = 0.0f; }
  void raiseChunkMaxFlux(int x, int y, float moved) {
    float& largest = ca_.chunkActivity.maxFlux[size_t(ca_.chunkActivity.indexOfCell(x, y))];
    largest = std::max(largest, moved);
  }
  bool chunkMarked(int x, int y) const {
    return ca_.cellInGrid(x, y) && ca_.chunkActivity.marks[size_t(ca_.chunkActivity.indexOfCell(x, y))] != 0;
  }
  bool confined(int x, int y) const { return ca_.confinedFlags[y][x] != 0; }
  float weightAbove(int x, int y) const { return ca_.weightAbove[y][x]; }
  void moveDirt(int fromX, int fromY, int toX, int toY, double fraction) {
    ca_.dirtStore.move(fromX, fromY, toX, toY, fraction);
  }
  void moveDirtDown(int x, int y) { ca_.moveDirtDown(x, y); }
  double totalTime() const { return ca_.clockStore.totalTimeUnits; }
  double timeStep() const { return ca_.currentTickInputs.timeStep; }
  double yearFraction() const { return ca_.clockStore.season().yearFraction(); }
  // The water quality a fish feels in a cell.
  bool tooColdForFish(int x, int y) const { return ca_.isTooColdForFish(x, y); }
  double oxygenLevel(int x, int y) const { return ca_.oxygenLevel(x, y); }

 private:
  WaterCore& ca_;
};

static_assert(CellAccess<SimCells>);

}  // namespace tn
