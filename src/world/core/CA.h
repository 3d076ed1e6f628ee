// The simulation interface: the only way into the running simulation from the engine and the consoles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/core/LoadOutcome.h"
#include "world/core/SimulationViews.h"
#include "world/map/MapFile.h"

struct WaterStatistics;

// 50 operations in a fixed order; the order is the interface (callers think in slot numbers).
// No virtual destructor: the one object is never deleted through the interface.
// After each slot: the threads that call it (main: window, HUD, map dialog and the console lines it
// drains; water: the tick; refresh: the painting pass; plant images: the picture renderer), then
// "locked" when it takes the simulation lock (recursive, so it may run inside slot 0), or "unlocked"
// and what keeps it safe instead. "Refresh paused": the caller holds the refresh pass (RefreshPaused)
// because the call rewrites what the painter reads.
class CA {
 public:
  using Command = std::function<void()>;
  using Words = std::vector<std::string>;

  // main (console lines), tests; locked. This default runs fn directly, without any lock; an empty fn
  // throws std::bad_function_call.
  virtual void execute(const Command& fn);                                                    // 0
  // main, before the threads start; unlocked
  virtual void allocate() = 0;                                                                // 1
  // main, after the threads ended; unlocked
  virtual void freeGrids() = 0;                                                               // 2
  // main, refresh paused; locked
  virtual void clear() = 0;                                                                   // 3
  // water; locked for the tick, after every announced caller
  virtual void step() = 0;                                                                    // 4
  // refresh, main; unlocked: a relaxed read of the live cell
  virtual float mass(int column, int row) = 0;                                                // 5
  // refresh; unlocked: the front cloud picture's mutex
  virtual uint32_t cloudLayerValue(int x, int y) = 0;                                         // 6
  // refresh; unlocked: the cloud rows (an atomic), then the front cloud picture's mutex
  virtual bool sampleCloudLayer(int x, int y, uint32_t out[4]) = 0;                           // 7
  // refresh; unlocked: the scenes adopted by slot 12
  virtual uint32_t vegetationColorAtCell(int column, int row) = 0;                            // 8
  // refresh; unlocked: the scenes adopted by slot 12
  virtual int vegetationColorAtPixel(int cellX, int cellY, uint32_t out[4]) = 0;              // 9
  // plant images; unlocked: the picture jobs' mutex
  virtual bool buildNextPlantImage() = 0;                                                     // 10
  // main (console); unlocked: the picture jobs' mutex
  virtual void plantImageStats(int& kept, int& built, int& waiting) = 0;                      // 11
  // refresh, once a pass; unlocked: each scene publisher's mutex
  virtual void publishScenes() = 0;                                                           // 12
  // refresh; unlocked: the animal scene adopted by slot 12
  virtual void paintSprites(uint32_t* pixels, int pixelsWide, int pixelsHigh, int originX, int originY) = 0;  // 13
  // main (sound); unlocked: the drops' mutex
  virtual void takeSoundEmitters(std::vector<SoundEmitter>& list) = 0;                        // 14
  // refresh; unlocked: the drops' mutex
  virtual void copyRainDrops(std::vector<FallingDropView>& list) = 0;                         // 15
  // main; unlocked: the versioned list's mutex
  virtual bool fetchPumps(std::vector<PumpHoseView>& list, int& version) = 0;                 // 16
  // main; unlocked: the versioned list's mutex
  virtual bool fetchSoilView(std::vector<SoilTileView>& list, int& version) = 0;              // 17
  // main (HUD, console); locked
  virtual bool cellInfo(int column, int row, std::string& text) = 0;                          // 18
  // main (console); locked
  virtual std::string debugDump(int mode, int a, int b) = 0;                                  // 19
  // main; locked
  virtual void setSeedVariant(int column, int row, int variant) = 0;                          // 20
  // main; locked
  virtual int placeAnimals(int kind, int variant, int column, int row, int count) = 0;        // 21
  // main; locked
  virtual int removeAnimals(int column, int row, int radius) = 0;                             // 22
  // main (console); locked
  virtual std::string animalReport(bool list) = 0;                                            // 23
  // main (console); locked
  virtual void setImmigration(bool on) = 0;                                                   // 24
  // refresh; unlocked: the versioned list's mutex
  virtual bool fetchSnow(std::vector<SnowPileView>& list, int& version) = 0;                  // 25
  // refresh; unlocked: the versioned list's mutex
  virtual bool fetchDirtOverlay(std::vector<DirtOverlayCell>& list, int& version) = 0;        // 26
  // main (console); locked
  virtual std::string dirtCommand(const Words& words) = 0;                                    // 27
  // main; unlocked: an atomic flag
  virtual void setTemperatureView(bool on) = 0;                                               // 28
  // main, refresh; unlocked: an atomic flag
  virtual bool temperatureViewOn() = 0;                                                       // 29
  virtual bool fetchTemperatureView(std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes,
                                    int& version) = 0;                                        // 30  refresh; unlocked: the versioned list's mutex
  // main (console); locked
  virtual std::string temperatureCommand(const Words& words) = 0;                             // 31
  // The defaults of 32, 36, 38 and 47 say "no such service" (the console prints why).
  // main; unlocked: a relaxed read of the clock
  virtual bool yearFraction(double& out);                                                     // 32
  // main; unlocked: the published year (atomic)
  virtual bool year(int& out) = 0;                                                            // 33
  // main (minimap); unlocked: the marks' mutex
  virtual void copyPlantMarks(std::vector<PlantMarkView>& list) = 0;                          // 34
  // main; locked
  virtual void setYearFraction(double fraction) = 0;                                          // 35
  // main; unlocked: the published time (atomic)
  virtual bool totalTime(double& out);                                                        // 36
  // main; locked
  virtual void setTimeOfDay(double fraction) = 0;                                             // 37
  // main; unlocked: an atomic
  virtual bool timeStep(double& out);                                                         // 38
  // main; unlocked: an atomic
  virtual void setTimeStep(double step) = 0;                                                  // 39
  // main; locked
  virtual void removeAllPlants() = 0;                                                         // 40
  // main, refresh paused; locked
  virtual void resetWater(bool everything) = 0;                                               // 41
  // main; locked
  virtual void saveState(std::vector<uint8_t>& out) = 0;                                      // 42
  // main, refresh paused; locked
  virtual LoadOutcome loadState(const std::vector<uint8_t>& blob) = 0;                        // 43
  // main, refresh paused; locked
  virtual LoadOutcome loadMap(const std::string& path) = 0;                                   // 44
  // main; locked
  virtual MapFileWrite saveMap(const std::string& path) = 0;                                  // 45
  // main; unlocked: the event queue's mutex
  virtual void takeEvents(std::vector<SeedTileEvent>& list) = 0;                              // 46
  // water (watchdog), main (console); locked
  virtual bool statistics(WaterStatistics& out);                                              // 47
  // main (console); unlocked: relaxed atomics
  virtual bool phaseTimes(PhaseTimes& out) = 0;                                               // 48
  // main; locked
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
