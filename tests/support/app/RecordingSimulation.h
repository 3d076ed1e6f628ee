// A simulation that records the tool calls it receives, and a bare engine over a small map for tool tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "simulation/Simulation.h"

namespace tn::test {

// Stands between tool code and the global simulation: seed and animal calls are appended to
// vectors instead of reaching g_simulation, cell text can be answered from a preset string, and
// the other overrides pass straight through. The fixture points g_ca at a recorder, builds an
// engine and makes that engine's map g_world, so a call made through g_ca ends up in the vectors,
// where a test can compare entries by the structs' defaulted equality. Forwarded calls act on the
// one shared g_simulation, not on a copy per test.
struct SeedCall {
  int col, row, variant;
  bool operator==(const SeedCall&) const = default;
};
// One shape serves both placements and removals, so a removal has to fill the fields it has no
// value for.
struct AnimalCall {
  int kind, variant, col, row, count;
  bool operator==(const AnimalCall&) const = default;
};

// Forwards every operation to the one simulation, except that it records the tool calls and can
// answer the clock and the cell text for panel tests.
class RecordingSimulation : public CA {
 public:
  void setSeedVariant(int col, int row, int variant) override { seeds.push_back({col, row, variant}); }
  // The answer does not depend on count: a request for 5 animals still reports 2 unless the test
  // changes placeAnswer beforehand.
  int placeAnimals(int kind, int variant, int col, int row, int count) override {
    placed.push_back({kind, variant, col, row, count});
    return placeAnswer;
  }
  int removeAnimals(int col, int row, int radius) override {
    // The radius travels in the variant field, with -1 as kind and 0 as count: removeAnimals(10,
    // 4, 3) is stored as {-1, 3, 10, 4, 0}.
    removed.push_back({-1, radius, col, row, 0});
    return removeAnswer;
  }
  bool cellInfo(int col, int row, std::string& text) override {
    // Only an unset optional forwards; a set but empty string still counts as an answer and
    // returns true.
    if (!cellText) return real().cellInfo(col, row, text);
    text = *cellText;
    return true;
  }

  // Entries stay in call order and pile up until the test clears them.
  std::vector<SeedCall> seeds;
  std::vector<AnimalCall> placed;
  std::vector<AnimalCall> removed;
  int placeAnswer = 2;
  int removeAnswer = 0;
  std::optional<std::string> cellText;

  void execute(const Command& fn) override { real().execute(fn); }
  void allocate() override { real().allocate(); }
  void freeGrids() override { real().freeGrids(); }
  void clear() override { real().clear(); }
  void step() override { real().step(); }
  float mass(int x, int y) override { return real().mass(x, y); }
  uint32_t cloudLayerValue(int x, int y) override { return real().cloudLayerValue(x, y); }
  bool sampleCloudLayer(int x, int y, uint32_t out[4]) override { return real().sampleCloudLayer(x, y, out); }
  uint32_t vegetationColorAtCell(int x, int y) override { return real().vegetationColorAtCell(x, y); }
  int vegetationColorAtPixel(int x, int y, uint32_t out[4]) override { return real().vegetationColorAtPixel(x, y, out); }
  bool buildNextPlantImage() override { return real().buildNextPlantImage(); }
  void plantImageStats(int& k, int& b, int& w) override { real().plantImageStats(k, b, w); }
  void publishScenes() override { real().publishScenes(); }
  void paintSprites(uint32_t* p, int w, int h, int x, int y) override { real().paintSprites(p, w, h, x, y); }
  void takeSoundEmitters(std::vector<SoundEmitter>& l) override { real().takeSoundEmitters(l); }
  void copyRainDrops(std::vector<FallingDropView>& l) override { real().copyRainDrops(l); }
  bool fetchPumps(std::vector<PumpHoseView>& l, int& v) override { return real().fetchPumps(l, v); }
  bool fetchSoilView(std::vector<SoilTileView>& l, int& v) override { return real().fetchSoilView(l, v); }
  std::string debugDump(int m, int a, int b) override { return real().debugDump(m, a, b); }
  std::string animalReport(bool list) override { return real().animalReport(list); }
  void setImmigration(bool on) override { real().setImmigration(on); }
  bool fetchSnow(std::vector<SnowPileView>& l, int& v) override { return real().fetchSnow(l, v); }
  bool fetchDirtOverlay(std::vector<DirtOverlayCell>& l, int& v) override { return real().fetchDirtOverlay(l, v); }
  std::string dirtCommand(const Words& w) override { return real().dirtCommand(w); }
  void setTemperatureView(bool on) override { real().setTemperatureView(on); }
  bool temperatureViewOn() override { return real().temperatureViewOn(); }
  bool fetchTemperatureView(std::vector<int32_t>& c, std::vector<uint8_t>& b, int& v) override {
    return real().fetchTemperatureView(c, b, v);
  }
  std::string temperatureCommand(const Words& w) override { return real().temperatureCommand(w); }
  bool yearFraction(double& out) override { return real().yearFraction(out); }
  bool year(int& out) override { return real().year(out); }
  void copyPlantMarks(std::vector<PlantMarkView>& l) override { real().copyPlantMarks(l); }
  void setYearFraction(double f) override { real().setYearFraction(f); }
  bool totalTime(double& out) override { return real().totalTime(out); }
  void setTimeOfDay(double f) override { real().setTimeOfDay(f); }
  bool timeStep(double& out) override { return real().timeStep(out); }
  void setTimeStep(double s) override { real().setTimeStep(s); }
  void removeAllPlants() override { real().removeAllPlants(); }
  void resetWater(bool all) override { real().resetWater(all); }
  void saveState(std::vector<uint8_t>& out) override { real().saveState(out); }
  LoadOutcome loadState(const std::vector<uint8_t>& blob) override { return real().loadState(blob); }
  LoadOutcome loadMap(const std::string& path) override { return real().loadMap(path); }
  MapFileWrite saveMap(const std::string& path) override { return real().saveMap(path); }
  void takeEvents(std::vector<SeedTileEvent>& l) override { real().takeEvents(l); }
  bool statistics(WaterStatistics& out) override { return real().statistics(out); }
  bool phaseTimes(PhaseTimes& out) override { return real().phaseTimes(out); }
  void resetWaterBaseline() override { real().resetWaterBaseline(); }

 private:
  // Names the global object rather than g_ca, which points at this recorder during a test;
  // forwarding through g_ca would recurse without end.
  static CA& real() { return g_simulation; }
};

// An engine without a window over a 64 x 32 tile map; the simulation records the tool calls.
class BareToolEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the engine is constructed, so that any use of g_ca during construction already
    // meets the recorder.
    g_ca = simulation_.get();
    engine_ = std::make_unique<TarnvelEngine>();
    // A borrowed pointer into the engine's own map, valid only while engine_ lives.
    g_world = &engine_->map();
    g_world->resize(64, 32);
  }
  void TearDown() override {
    // The engine goes first, while g_ca still points at a living recorder.
    engine_.reset();  // also clears g_world
    // The recorder dies with the fixture, so g_ca would dangle after this test if it were not put
    // back.
    g_ca = &g_simulation;
  }

  // GoogleTest makes a new fixture object for each test, so the vectors start empty and the
  // answers at their defaults. Declared before engine_, the recorder is also destroyed after it.
  std::unique_ptr<RecordingSimulation> simulation_ = std::make_unique<RecordingSimulation>();
  std::unique_ptr<TarnvelEngine> engine_;
};

}  // namespace tn::test
