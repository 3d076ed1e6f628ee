// The simulation object itself: the global, construction, the locked entry and the small slots.
#include "world/core/WaterCA.h"

#include <atomic>
#include <functional>

// Defines the simulation object and the pointer that offers it as a CA. Commands run under
// simLock, the mass read does without it, and the take and fetch entries hand their arguments to
// the part that holds the data.
WaterCA g_waterCA;
CA* g_ca = &g_waterCA;

WaterCA::WaterCA() {
  oxygenMap.max_load_factor(1.0f);
  oxygenDemand.max_load_factor(1.0f);
}

// Both lists own their chunks through raw pointers; delete accepts a null entry.
WaterCA::~WaterCA() {
  for (DirtChunk* chunk : dirtChunks) delete chunk;
  for (TemperatureChunk* chunk : temperatureChunks) delete chunk;
}

// The lock is held until fn returns or throws; the guard gives it back on either way out.
void WaterCA::execute(const Command& fn) {
  SimulationLockGuard guard(simLock);
  if (!fn) throw std::bad_function_call();
  fn();
}

float WaterCA::mass(int column, int row) {
  // Read while the tick may write: a value from either side of a tick is fine, a torn one is not.
  return std::atomic_ref<float>(cellMass[row][column]).load(std::memory_order_relaxed);
}

uint32_t WaterCA::cloudLayerValue(int x, int y) { return weather.cloudLayer.frontPixel(x, y); }

void WaterCA::takeSoundEmitters(std::vector<SoundEmitter>& list) { weather.takeSoundEmitters(list); }

void WaterCA::takeEvents(std::vector<SeedTileEvent>& list) { plants.takeEvents(list); }

void WaterCA::setTemperatureView(bool on) { temperatureViewSwitch.exchange(on ? 1 : 0); }

bool WaterCA::temperatureViewOn() { return temperatureViewSwitch.load() != 0; }

bool WaterCA::tileIsOpen(int tileColumn, int tileRow) const {
  const int x0 = tileColumn * 8;
  const int y0 = tileRow * 8;
  // A tile cut by the right or bottom edge counts as not open: at width 100, tile column 12 spans
  // cells 96 to 103. Only these edges are tested, so tile indices must not be negative.
  if (x0 + 7 >= width || y0 + 7 >= height) return false;
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      if (cellKind[y][x] != 0) return false;
    }
  }
  return true;
}

bool WaterCA::fetchPumps(std::vector<PumpHoseView>& list, int& version) { return pumpView.fetch(version, list); }

bool WaterCA::fetchSoilView(std::vector<SoilTileView>& list, int& version) { return soil.fetchView(list, version); }

bool WaterCA::fetchSnow(std::vector<SnowPileView>& list, int& version) { return snowIce.fetchSnow(list, version); }

bool WaterCA::fetchDirtOverlay(std::vector<DirtOverlayCell>& list, int& version) {
  return dirtOverlay.fetch(version, list);
}

// One version covers both lists, so the chunks and their bytes come from the same publication.
bool WaterCA::fetchTemperatureView(std::vector<int32_t>& chunks, std::vector<uint8_t>& bytes, int& version) {
  return temperatureView.fetch(version, chunks, bytes);
}
