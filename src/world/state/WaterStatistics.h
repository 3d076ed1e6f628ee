// The totals of water and dirt at one moment, and the balances the watchdog and the console take.
#pragma once

#include <cstdint>

#include "world/dirt/DirtRecords.h"

struct WaterStatistics {
  static constexpr int SpeciesCount = 9;
  static constexpr int PlantCounterCount = 16;
  static constexpr int AnimalKindSlots = 8;
  static constexpr int AnimalCounterCount = 42;

  double cellWater = 0.0;    // every cell's mass, negative masses included ("In cells")
  double groundWater = 0.0;  // positive masses of cells that are not open ("In ground")
  int32_t wetCells = 0;
  float maxCellMass = 0.0f;
  double reservoirWater = 0.0;  // reservoir + compensation
  double airWater = 0.0;        // clouds + vapour
  double dropWater = 0.0;
  int32_t rainDrops = 0;
  int32_t drips = 0;
  double plantWater = 0.0;  // plants (absorbed + reserve) and seeds
  int32_t plantCount = 0;
  int32_t deadWoodPlants = 0;
  int32_t backLayerPlants = 0;
  int32_t seedCount = 0;
  int32_t floweringPlants = 0;
  int32_t plantsBySpecies[SpeciesCount] = {};
  int32_t plantCounters[PlantCounterCount] = {};
  int32_t pumpCount = 0;
  int32_t pumpsWithOpenEnd = 0;
  double pumpFlowAverage = 0.0;
  double hoseWater = 0.0;
  double soilWater = 0.0;
  int32_t soilTiles = 0;
  int32_t moistSoilTiles = 0;
  int32_t drainingSoilTiles = 0;
  double fungusWater = 0.0;
  double snowWater = 0.0;
  int32_t snowCells = 0;
  int32_t snowflakes = 0;
  double airTemperature = 0.0;
  double iceWater = 0.0;
  int32_t iceCells = 0;
  int32_t fungusCount = 0;
  int32_t treeFungi = 0;
  int32_t sporeCount = 0;
  double animalWater = 0.0;
  int32_t animalsByKind[AnimalKindSlots] = {};
  int32_t animalCounters[AnimalCounterCount] = {};
  double balanceBaseline = 0.0;
  double bookedRounding = 0.0;
  DirtTotals dirtTotals;
  int32_t activeChunks = 0;
  int32_t sleepingChunks = 0;
  int32_t simulatedChunks = 0;
  int32_t totalChunks = 0;
};

// The water of every store, summed in the order of the record: cells, reservoir, air, drops, hoses,
// plants, soil, fungi, snow, ice, animals. Water in solid cells is part of the cells, not added again.
double TotalWater(const WaterStatistics& stats);

// What no store explains: the baseline minus the total water. 0 up to rounding while every move is booked.
double Unexplained(const WaterStatistics& stats);

// The largest unexplained water a world may show: far above the rounding of any run, far below what a
// damaged store or a lost flow gives. A loaded state beyond it is refused, a running one is warned of.
inline constexpr double kWaterBalanceTolerance = 1.0;

