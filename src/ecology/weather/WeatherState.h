// The weather's state: the cloud layer, the vapour store per tile column, the falling drops, their
// landings and sound emitters, and the drops published for drawing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ecology/weather/CloudLayer.h"
#include "ecology/weather/FormingDropletIndex.h"
#include "ecology/weather/SkyHandle.h"
#include "ecology/weather/WeatherRecords.h"
#include "world/core/SimulationViews.h"
#include "world/dirt/DirtRecords.h"
#include "world/dirt/DirtSection.h"
#include "world/flow/FallingWater.h"

class BlobReader;
class BlobWriter;
struct WaterStatistics;
namespace tn::test {
struct StateAccess;
}

// The weather's stores. WeatherState keeps them private: readers use its const accessors, the passes
// of this folder reach them through WeatherStores.h, tests through tests/support/StateAccess.h.
struct WeatherFields {
  CloudLayer cloudLayer;
  std::vector<double> vapour;  // per tile column
  std::vector<FallingDrop> drops;
  std::vector<SoundEmitter> soundEmitters;  // water thread adds, the main thread takes; under dropMutex
  std::vector<SoundEmitter> pendingEmitters;  // of this tick's landings
  std::atomic<uint8_t> listenerFlag{0};  // the main thread sets it once the sound side asks for emitters
  FormingDropletIndex landingMap;  // forming droplets: cell key -> drop index
  std::vector<DropLanding> landings;
  std::mutex dropMutex;
  std::vector<FallingDropView> publishedDrops;  // water thread swaps in, the refresh thread copies; under dropMutex
  std::vector<FallingDropView> draftDrops;  // the next published drops, made outside the mutex
};

class WeatherState : private WeatherFields {
 public:
  // Sizes the sky and the vapour store to the map's tile columns; starts an empty sky.
  void resize(int tileColumns);
  void release();
  // The world reset: no clouds, drops, landings or vapour. The generator stays.
  void reset();

  // The water the displacement let fall from solid cells starts falling as drops, in the list's order.
  void takeFallingWater(const std::vector<tn::FallingWater>& fallen);

  // Water given to the air above tile column k: kept in the column's store until it holds a quarter
  // cell, then given to the sky. False for a column outside the store (the caller keeps the water).
  bool addVapour(int column, double amount);
  // Snow of a pile that lost its hold falls again: amount as ceil(amount) flakes (at least one) at
  // the cell column, from row upwards, each with a fall speed drawn from the cloud layer's generator.
  void addSnowFlakes(int column, double row, double amount);

  // The door for other folders' passes: drops start falling at the end of the list, draws come from
  // the cloud layer's generator.
  tn::SkyHandle sky() { return tn::SkyHandle(drops, cloudLayer.generator); }

  // Water of the clouds and the vapour store (the air) and of the drops, into the statistics.
  void addWater(WaterStatistics& stats) const;
  // Rain drops, drips and snowflakes in the air, into the statistics.
  void addCounts(WaterStatistics& stats) const;
  // Dirt carried by drops ("in the air").
  void addDirt(DirtTotals& totals) const;
  // The drops' dirt as the dirt section of the water-state blob keeps it: per drop that is no splash
  // particle, in the list's order; and without any dirt (console "dirt clear").
  void collectDropDirt(std::vector<tn::DirtValues>& out) const;
  int32_t storedDropCount() const;
  void restoreDropDirt(const std::vector<tn::DirtValues>& dirt);
  void clearDropDirt();
  // The partial resets: the drops' water is added to `water` and they are gone (with the forming
  // droplets they land in); the water of the clouds, then of the vapour store, is added to `water`
  // and the air is empty.
  void drainDrops(double& water);
  void drainAir(double& water);

  // Blob pieces: the drops and the vapour store. Readers fail on a short read or a value that is
  // no amount; the cloud layer reads and writes its own section.
  void saveDrops(BlobWriter& out, int32_t width, int32_t height) const;
  bool loadDrops(BlobReader& in, int32_t width, int32_t height);
  void saveVapour(BlobWriter& out) const;
  bool loadVapour(BlobReader& in);

  // Published views: the drops for drawing (copied on every call) and the sound emitters (taken out
  // whole); both under the drop mutex.
  void copyDrops(std::vector<FallingDropView>& list);
  void takeSoundEmitters(std::vector<SoundEmitter>& list);

  // The end of a tick's drops, in one walk over the list: the drops that are gone leave it, the
  // forming-droplet index is made from those that form now (cell key row x gridWidth + column), and
  // the drops are copied for drawing; under the drop mutex the copies are handed over and the pending
  // emitters join the published ones (while those hold fewer than 4096).
  void keepAndPublishDrops(int gridWidth);

  // The cloud layer works through its own functions (drift, sampling, its blob section).
  CloudLayer& clouds() { return cloudLayer; }
  const CloudLayer& clouds() const { return cloudLayer; }
  const std::vector<FallingDrop>& fallingDrops() const { return drops; }
  const std::vector<double>& vapourStore() const { return vapour; }

 private:
  friend struct WeatherStores;
  friend struct tn::test::StateAccess;
};
