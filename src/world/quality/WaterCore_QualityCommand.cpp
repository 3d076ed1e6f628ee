// The console command temp: summary, area statistics, probe, setting temperatures, the view switch.
#include "world/core/WaterCoreStores.h"
#include "world/core/WaterCore.h"
#include "world/quality/WaterTemperature.h"
#include "world/quality/WaterTemperatureCommand.h"

using namespace tn;

namespace {

// Statistics of the open wet cells with a set temperature in the rectangle, over the chunks that have records.
TemperatureStats RectangleStats(const WaterCore& ca, const CellSpan& columns, const CellSpan& rows, long& chunks) {
  auto& stores = CoreStores(ca);
  TemperatureStats stats;
  chunks = 0;
  for (size_t chunk = 0; chunk < stores.temperatureStore.chunks.size(); ++chunk) {
    const TemperatureChunk* record = stores.temperatureStore.chunks[chunk];
    if (record == nullptr) continue;
    // Counted before clipping, so records outside the rectangle count too; only the summary, which
    // spans the whole grid, prints the number.
    ++chunks;
    const int x0 = int(chunk % size_t(stores.chunkActivity.chunksPerRow)) * WaterCore::ChunkSize;
    const int y0 = int(chunk / size_t(stores.chunkActivity.chunksPerRow)) * WaterCore::ChunkSize;
    // The end is exclusive and clipped to chunk, grid and rectangle. A chunk that misses the
    // rectangle gets an empty range and adds nothing.
    const int yEnd = std::min({y0 + WaterCore::ChunkSize, stores.height, rows.last + 1});
    const int xEnd = std::min({x0 + WaterCore::ChunkSize, stores.width, columns.last + 1});
    for (int y = std::max(y0, rows.first); y < yEnd; ++y) {
      for (int x = std::max(x0, columns.first); x < xEnd; ++x) {
        const float w = stores.cellMass[y][x];
        if (stores.cellKind[y][x] != 0 || w < WaterCore::WetThreshold) continue;
        const float t = record->temperature[(y - y0) * WaterCore::ChunkSize + (x - x0)];
        // The cell above must be open and not wet; water directly under a cell of another kind is
        // no surface.
        const bool surface =
            y == 0 || (stores.cellKind[y - 1][x] == 0 && stores.cellMass[y - 1][x] < WaterCore::WetThreshold);
        const uint8_t below = y + 1 < stores.height ? stores.cellKind[y + 1][x] : 0;
        // The last grid row always counts as bottom. Elsewhere the cell below must be neither kind
        // 0 nor kind 2.
        const bool bottom = y + 1 == stores.height || (below != 0 && below != 2);
        stats.add(t, w, surface, bottom);
      }
    }
  }
  return stats;
}

}  // namespace

std::string WaterCore::temperatureCommand(const std::vector<std::string>& words) {
  // Held until the reply is finished, so the statistics and the writes of one command see a single
  // state of the grid.
  SimulationLockGuard guard(simLock);
  const size_t count = words.size();
  const std::string form = count > 1 ? words[1] : std::string();

  if (count <= 1) {
    long chunks = 0;
    const TemperatureStats stats = RectangleStats(*this, {0, width - 1}, {0, height - 1}, chunks);
    return TemperatureSummaryReply(stats, chunks, clockStore.season().airTemperature(), temperaturePass.averageMs());
  }

  if (form == "view") {
    // Exactly one further word sets the view, and anything but "on" switches it off; with any
    // other word count the view toggles.
    const bool on = count == 3 ? words[2] == "on" : !temperatureStore.viewOn();
    temperatureStore.setView(on);
    return on ? kTemperatureViewOnReply : kTemperatureViewOffReply;
  }

  if (form == "probe" && count == 5) {
    // Probe takes cells, unlike area and set, which take tiles. Clamping happens in long long
    // before the cast to int, so huge numbers stay in range.
    const int x = int(std::clamp<long long>(ReadWholeNumber(words[2]), 0, width - 1));
    const int y0 = int(std::clamp<long long>(ReadWholeNumber(words[3]), 0, height - 1));
    const int y1 = int(std::clamp<long long>(ReadWholeNumber(words[4]), 0, height - 1));
    std::string reply;
    // Both ends are included; y0 greater than y1 gives an empty reply.
    for (int y = y0; y <= y1; ++y)
      reply += TemperatureProbeLine(y, cellKind[y][x], cellMass[y][x], temperatureStore.cell(x, y));
    return reply;
  }

  if ((form == "area" && count == 6) || (form == "set" && count == 7)) {
    // The words come as x0 y0 x1 y1, so columns take words 2 and 4, and rows words 3 and 5.
    const CellSpan columns = TileSpanToCells(ReadWholeNumber(words[2]), ReadWholeNumber(words[4]), width);
    const CellSpan rows = TileSpanToCells(ReadWholeNumber(words[3]), ReadWholeNumber(words[5]), height);
    if (form == "area") {
      long chunks = 0;
      const TemperatureStats stats = RectangleStats(*this, columns, rows, chunks);
      return TemperatureAreaReply(columns, rows, stats, clockStore.season().airTemperature());
    }
    float degrees = 0.0f;
    if (!ReadDegrees(words[6], degrees)) return kTemperatureUsage;
    // Besides keeping the range, the clamp makes sure that a typed -1000 can't be stored as the
    // unset marker.
    degrees = std::clamp(degrees, 0.0f, kMaxWaterTemperature);
    long cells = 0;
    for (int y = rows.first; y <= rows.last; ++y) {
      for (int x = columns.first; x <= columns.last; ++x) {
        if (cellKind[y][x] != 0 || cellMass[y][x] < WetThreshold) continue;
        // The record is indexed by row and column inside the chunk: cell x 18, y 33 is entry 1 *
        // 16 + 2 = 18.
        temperatureStore.chunkAt(x, y).temperature[(y % ChunkSize) * ChunkSize + x % ChunkSize] = degrees;
        ++cells;
      }
    }
    return TemperatureSetReply(cells, degrees);
  }

  // A known form with the wrong number of words ends here too.
  return kTemperatureUsage;
}
