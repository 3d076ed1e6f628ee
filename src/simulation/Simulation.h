// The composition root: the water core and the six state classes, the tick's order, and the CA slots.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animals/AnimalPopulation.h"
#include "ecology/fungi/FungusPopulation.h"
#include "ecology/plants/PlantPictures.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/snowice/SnowIceState.h"
#include "ecology/soil/SoilState.h"
#include "ecology/weather/WeatherState.h"
#include "world/core/CA.h"
#include "world/core/WaterCore.h"

class Map;
class BlobReader;
class BlobWriter;
namespace tn {
class SimWeatherGround;
struct AnimalSurroundings;
}

class Simulation final : public CA {
 public:
  Simulation() = default;

  // ---- the CA interface, in slot order -------------------------------------------------------
  void execute(const Command& fn) override;                                                  // 0
  void allocate() override;                                                                  // 1
  void freeGrids() override;                                                                 // 2
  void clear() override;                                                                     // 3
  void step() override;                                                                      // 4
  float mass(int column, int row) override;                                                  // 5
  uint32_t cloudLayerValue(int x, int y) override;                                           // 6
  bool sampleCloudLayer(int x, int y, uint32_t out[4]) override;                             // 7
  uint32_t vegetationColorAtCell(int column, int row) override;                              // 8
  int vegetationColorAtPixel(int cellX, int cellY, uint32_t out[4]) override;                // 9
  bool buildNextPlantImage() override;                                                       // 10
  void plantImageStats(int& kept, int& built, int& waiting) override;                        // 11
  void publishScenes() override;                                                             // 12
  void paintSprites(uint32_t* pixels, int pixelsWide, int pixelsHigh, int originX, int originY) override;  // 13
  void takeSoundEmitters(std::vector<SoundEmitter>& list) override;                          // 14
  void copyRainDrops(std::vector<FallingDropView>& list) override;                           // 15
  bool fetchPumps(std::vector<PumpHoseView>& list, int& version) override;                   // 16
  bool fetchSoilView(std::vector<SoilTileView>& list, int& version) override;                // 17
  bool cellInfo(int column, int row, std::string& text) override;                            // 18
  std::string debugDump(int mode, int a, int b) override;                                    // 19
  void setSeedVariant(int column, int row, int variant) override;                            // 20
  int placeAnimals(int kind, int variant, int column, int row, int count) override;          // 21
  int removeAnimals(int column, int row, int radius) override;                               // 22
  std::string animalReport(bool list) override;                                              // 23
  void setImmigration(bool on) override;                                                     // 24
  bool fetchSnow(std::vector<SnowPileView>& list, int& version) override;                    // 25
  bool fetchDirtOverlay(std::vector<DirtOverlayCell>& list, int& version) override;          // 26
  std::string dirtCommand(const Words& words) override;                                      // 27
  void setTemperatureView(bool on) override;                                                 // 28
  bool temperatureViewOn() override;                                                         // 29
  bool fetchTemperatureView(std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes,
                            int& version) override;                                          // 30
  std::string temperatureCommand(const Words& words) override;                               // 31
  bool yearFraction(double& out) override;                                                   // 32
  bool year(int& out) override;                                                              // 33
  void copyPlantMarks(std::vector<PlantMarkView>& list) override;                            // 34
  void setYearFraction(double fraction) override;                                            // 35
  bool totalTime(double& out) override;                                                      // 36
  void setTimeOfDay(double fraction) override;                                               // 37
  bool timeStep(double& out) override;                                                       // 38
  void setTimeStep(double step) override;                                                    // 39
  void removeAllPlants() override;                                                           // 40
  void resetWater(bool everything) override;                                                 // 41
  void saveState(std::vector<uint8_t>& out) override;                                        // 42
  LoadOutcome loadState(const std::vector<uint8_t>& blob) override;                          // 43
  LoadOutcome loadMap(const std::string& path) override;                                     // 44
  MapFileWrite saveMap(const std::string& path) override;                                    // 45
  void takeEvents(std::vector<SeedTileEvent>& list) override;                                // 46
  bool statistics(WaterStatistics& out) override;                                            // 47
  bool phaseTimes(PhaseTimes& out) override;                                                 // 48
  void resetWaterBaseline() override;                                                        // 49

  // ---- the whole world ---------------------------------------------------------------------------
  // Sizes the world to that map (slot 1 uses g_world); tests pass their own map.
  void allocate(Map& map);
  // The start state of the core and every subsystem; called with the lock held (slot 3, the blob reader).
  void resetAll();
  // After a map edit: the core reads the tiles, then plants, fungi, hoses and soil follow the map.
  void syncMapTiles();
  // Wakes the chunks of the tiles the map changed and hands those tiles to the animals.
  void wakeChangedTiles();
  // The core's displacement, then its falling drops handed to the weather.
  void displaceFromSolidCells();
  // The world's dirt: the core's, the drops' and the earth's; "dirt clear"; the blob's dirt section.
  DirtTotals dirtTotals() const;
  void clearDirt();
  void saveDirtState(BlobWriter& out) const;
  bool loadDirtState(BlobReader& in, int version);
  // The water-state blob, version 24 (writeState), and its reader (any version 1..24): none on success,
  // an empty text for an empty blob, else the failure; after a failure the world is in its start state.
  // broken7 reads a version-7 blob with the compensation field. Called with the lock held.
  void writeState(std::vector<uint8_t>& out);
  std::optional<std::string> readState(const std::vector<uint8_t>& blob, bool broken7);
  // readState with the retry of the broken version 7 and the log lines; true on success.
  bool loadStateLocked(const std::vector<uint8_t>& blob);
  // Whether the last load (slot 43 or 44) found a blob or map it could not read whole: the world then
  // stands empty, so saveMap with an empty path refuses until a save under a name given on purpose.
  bool lastStateLoadFailed() const { return stateLoadFailed.load(); }
  // saveMap for a caller that holds the lock, or whose holder touches no world state meanwhile (the
  // exit save of the termination watchdog).
  MapFileWrite saveMapHeld(const std::string& path);
  const std::string& lastStateLoadProblem() const { return stateLoadProblem; }

  // ---- what scenarios, tests and tools reach between the passes ---------------------------------
  void rebuildSoil();
  void plantScenePass();
  void publishSoilView();
  double drawSoilWater(int tileX, int tileY, double wanted, double* nutrient);
  void fungusWaterToSoil(const Fungus& fungus);
  float cloudRainTemperature(const FallingDrop& drop) const;
  double grazingLevel(int tx, int ty, bool mice) const;
  double fishGrazingLevel(int x, int y) const;
  // Passes the tests drive one at a time: erosion, litter, drinking places and the animal tick.
  void rainErosion(int column, int row, double water, bool drip, double speed);
  double erosionExposure(int tileX, int tileY) const;
  void soilErosion();
  void plantLitter();
  void wakeDrinkingCells();
  void animalTick();
  // The water biology with the soil's earth nutrient, the plankton and the fish's breathing.
  void dirtBiologyTick();
  void oxygenTick(double days);
  // Runs inside the first phase right after the clock advance; empty in the program. Lets tests
  // fail a pass on purpose to check that the tick leaves the lock and the FP state as it found them.
  std::function<void()> testPassHook;

  // ==== the water core and the six state classes =================================================
  WaterCore core;
  WeatherState weather;
  SnowIceState snowIce;
  SoilState soil;
  PlantPopulation plants;
  FungusPopulation fungi;
  AnimalPopulation animals;
  // The painting side's plant pictures: the refresh and plant images threads use them through slots 8
  // to 12; the tick never touches them.
  PlantPictures plantPictures;

 private:
  // The passes of the tick per subsystem (one adapter file each: Simulation_<subsystem>.cpp).
  // Weather.
  void cloudPrecipitation();
  void wakeSunTileChunks();
  void sunEvaporation();
  // Water given to the air above tile column k; outside the map it goes to the reservoir.
  void addVapour(int column, double amount);
  void landDrops();
  void detachHangingWater();
  // Snow of a pile at cell column and row turned into falling flakes (snow sliding off).
  // Snow and ice.
  void snowTick();
  void iceTick();
  void applySnowMelt();
  void applyFreezing();
  void clearIce();
  void plantRootCells(std::vector<int32_t>& out) const;
  void indexSnowColumns();
  int32_t snowPileAt(int column, int row) const;
  // Soil.
  void wakeSoilContacts();
  void soilExchange();
  // Plants.
  void wakeRootChunks();
  void plantTick();
  void removeMarkedPlants();
  void releaseSeeds();
  void seedTick();
  void updatePlantGrids();
  void syncSeedTilePlants();
  void queueSeedTileUsed(int tileX, int tileY);
  bool isShadedByCrown(int tileX, int tileY) const;
  void dropLeaves(const Plant& plant, double dt);
  void refreshPlantIndex();
  int chooseLayer(int tileX, int tileY, size_t skip);
  // Fungi.
  void spawnFungi();
  void fungusTick();
  void sporeTick();
  void syncFungusSeedTiles();
  // Animals: the world their tick sees besides the cells, the fish's breaths.
  tn::AnimalSurroundings animalSurroundings();
  void listFishBreaths(std::vector<FishBreath>& out) const;
  // Checks what the section readers leave to the blob reader: records pointing at tiles or cells of
  // the map, and amounts of water that cannot be negative.
  bool storedRecordsInRange() const;
  // What each adapter file hands its subsystem's passes (defined there).
  struct PlantHooks;
  struct FungusHooks;
  friend class tn::SimWeatherGround;

  std::atomic<bool> stateLoadFailed{false};  // set under the lock; main reads it unlocked (map dialog, exit save)
  std::string stateLoadProblem;  // main thread, under the lock
  // The tick's timing: running averages in ms, phases in the order of the names; the water thread
  // writes them, the console reads them relaxed (slot 48).
  std::atomic<double> phaseAverage[PhaseTimes::PhaseCount] = {};
  std::atomic<double> tickAverage{0.0};
  std::atomic<double> intervalAverage{0.0};
  int64_t lastTickStart = 0;  // ns
  std::vector<int32_t> iceRootCells;  // sorted keys of the plants' root cells, for one ice tick
  std::vector<DropLook> dropLooks;    // the first look at each drop of a parallel tick, in list order
  std::vector<FishBreath> fishBreaths;  // the fish handed to the water's biology and oxygen passes
  // The seed tiles the core reads from the map, before the plants and the fungi take them over.
  std::vector<uint64_t> mapPlantSeeds;
  std::vector<uint16_t> mapPlantSeedKinds;
  std::vector<uint64_t> mapFungusSeeds;
};

// The water of every store of the world, the sum the balance compares with its baseline.
double WorldWaterTotal(const Simulation& sim);

// The one simulation object (the interface pointer g_ca points at it).
extern Simulation g_simulation;
