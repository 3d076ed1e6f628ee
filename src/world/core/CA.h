// The simulation interface: the only way into the running simulation from the engine and the consoles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/core/SimulationViews.h"

struct WaterStatistics;

// 50 operations in a fixed order; the order is the interface (callers think in slot numbers).
// No virtual destructor: the one object is never deleted through the interface.
class CA {
 public:
  using Command = std::function<void()>;
  using Words = std::vector<std::string>;

  // Runs fn directly, without any lock; an empty fn throws std::bad_function_call.
  virtual void execute(const Command& fn);                                                    // 0
  virtual void allocate() = 0;                                                                // 1
  virtual void freeGrids() = 0;                                                               // 2
  virtual void clear() = 0;                                                                   // 3
  virtual void step() = 0;                                                                    // 4
  virtual float mass(int column, int row) = 0;                                                // 5
  virtual uint32_t cloudLayerValue(int x, int y) = 0;                                         // 6
  virtual bool sampleCloudLayer(int x, int y, uint32_t out[4]) = 0;                           // 7
  virtual uint32_t vegetationColorAtCell(int column, int row) = 0;                            // 8
  virtual int vegetationColorAtPixel(int cellX, int cellY, uint32_t out[4]) = 0;              // 9
  virtual bool buildNextPlantImage() = 0;                                                     // 10
  virtual void plantImageStats(int& kept, int& built, int& waiting) = 0;                      // 11
  virtual void publishScenes() = 0;                                                           // 12
  virtual void paintSprites(uint32_t* pixels, int pixelsWide, int pixelsHigh, int originX, int originY) = 0;  // 13
  virtual void takeSoundEmitters(std::vector<SoundEmitter>& list) = 0;                        // 14
  virtual void copyRainDrops(std::vector<FallingDropView>& list) = 0;                         // 15
  virtual bool fetchPumps(std::vector<PumpHoseView>& list, int& version) = 0;                 // 16
  virtual bool fetchSoilView(std::vector<SoilTileView>& list, int& version) = 0;              // 17
  virtual bool cellInfo(int column, int row, std::string& text) = 0;                          // 18
  virtual std::string debugDump(int mode, int a, int b) = 0;                                  // 19
  virtual void setSeedVariant(int column, int row, int variant) = 0;                          // 20
  virtual int placeAnimals(int kind, int variant, int column, int row, int count) = 0;        // 21
  virtual int removeAnimals(int column, int row, int radius) = 0;                             // 22
  virtual std::string animalReport(bool list) = 0;                                            // 23
  virtual void setImmigration(bool on) = 0;                                                   // 24
  virtual bool fetchSnow(std::vector<SnowPileView>& list, int& version) = 0;                  // 25
  virtual bool fetchDirtOverlay(std::vector<DirtOverlayCell>& list, int& version) = 0;        // 26
  virtual std::string dirtCommand(const Words& words) = 0;                                    // 27
  virtual void setTemperatureView(bool on) = 0;                                               // 28
  virtual bool temperatureViewOn() = 0;                                                       // 29
  virtual bool fetchTemperatureView(std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes,
                                    int& version) = 0;                                        // 30
  virtual std::string temperatureCommand(const Words& words) = 0;                             // 31
  // The defaults of 32, 36, 38 and 47 say "no such service" (the console prints why).
  virtual bool yearFraction(double& out);                                                     // 32
  virtual bool year(int& out) = 0;                                                            // 33
  virtual void copyPlantMarks(std::vector<PlantMarkView>& list) = 0;                          // 34
  virtual void setYearFraction(double fraction) = 0;                                          // 35
  virtual bool totalTime(double& out);                                                        // 36
  virtual void setTimeOfDay(double fraction) = 0;                                             // 37
  virtual bool timeStep(double& out);                                                         // 38
  virtual void setTimeStep(double step) = 0;                                                  // 39
  virtual void removeAllPlants() = 0;                                                         // 40
  virtual void resetWater(bool everything) = 0;                                               // 41
  virtual void saveState(std::vector<uint8_t>& out) = 0;                                      // 42
  virtual bool loadState(const std::vector<uint8_t>& blob) = 0;                               // 43
  virtual bool loadMap(const std::string& path) = 0;                                          // 44
  virtual bool saveMap(const std::string& path) = 0;                                          // 45
  virtual void takeEvents(std::vector<SeedTileEvent>& list) = 0;                              // 46
  virtual bool statistics(WaterStatistics& out);                                              // 47
  virtual bool phaseTimes(PhaseTimes& out) = 0;                                               // 48
  virtual void resetWaterBaseline() = 0;                                                      // 49

 protected:
  CA() = default;
  ~CA() = default;
  CA(const CA&) = delete;
  CA& operator=(const CA&) = delete;
};

inline void CA::execute(const Command& fn) { fn(); }
inline bool CA::yearFraction(double&) { return false; }
inline bool CA::totalTime(double&) { return false; }
inline bool CA::timeStep(double&) { return false; }
inline bool CA::statistics(WaterStatistics&) { return false; }

// The simulation every thread talks to; points at g_simulation from the start.
extern CA* g_ca;
