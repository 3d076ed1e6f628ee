// Writing the water-state blob: header, chunks and every section in the order of version 24.
#include <algorithm>
#include <cmath>

#include "world/map/Map.h"
#include "simulation/Simulation.h"
#include "world/pumps/HoseParcelSection.h"
#include "world/state/WaterStateFormat.h"
#include "world/state/WaterStateSections.h"
#include "world/state/WaterStatistics.h"
#include "util/CorvanLog.h"

namespace {
// NaN counts as different from 0, so a broken cell is written rather than silently dropped.
template <class T>
bool differsFromZero(T value) {
  return !(value == T(0));
}

// The reader refuses a state of this version whose stores miss its baseline by more than the
// tolerance; a world whose balance is already open (taken from an older program's blob, or drifted)
// is saved with the baseline at its present total, so the file loads again, and the gap is logged.
// When water of a store had to be replaced, the present total is the water the file holds.
double LoadableBaseline(const Simulation& ca, const BlobWriter& w) {
  const double total = w.waterReplaced() ? w.storedWater() : WorldWaterTotal(ca);
  const double gap = ca.core.books().waterBaseline() - total;
  if (!std::isfinite(gap) || std::fabs(gap) <= kWaterBalanceTolerance) return ca.core.books().waterBaseline();
  TN_LOG(LogWarn, "Water state: the balance is open by %.6g; saved with the baseline at the present total", gap);
  return total;  // not baseline - gap: a huge baseline cancels the total away
}
}  // namespace

void Simulation::writeState(std::vector<uint8_t>& out) {
  out.clear();
  BlobWriter w(out);
  w.put<uint32_t>(tn::kWaterStateTag);
  w.put<uint32_t>(tn::kWaterStateVersion);
  w.put<uint32_t>(uint32_t(core.gridWidth()));
  w.put<uint32_t>(uint32_t(core.gridHeight()));
  w.put<uint32_t>(tn::kWaterStateChunkSize);
  w.field("reservoir");
  w.putWater(core.books().reservoirWater(), tn::SoundBook(core.books().reservoirWater()));
  w.field("reservoir compensation");
  w.putWater(core.books().reservoirCompensationTerm(), tn::SoundBook(core.books().reservoirCompensationTerm()));
  // The baseline follows what the file holds, known once every store is written.
  const size_t baselineAt = w.size();
  w.put<double>(0.0);

  // Chunks holding any water or momentum, row-major.
  std::vector<int32_t> written;
  for (int cy = 0; cy < core.chunks().chunkRows; ++cy) {
    for (int cx = 0; cx < core.chunks().chunksPerRow; ++cx) {
      const int x1 = std::min(core.gridWidth(), WaterCore::ChunkSize * cx + WaterCore::ChunkSize);
      const int y1 = std::min(core.gridHeight(), WaterCore::ChunkSize * cy + WaterCore::ChunkSize);
      bool holds = false;
      for (int y = WaterCore::ChunkSize * cy; y < y1 && !holds; ++y) {
        for (int x = WaterCore::ChunkSize * cx; x < x1 && !holds; ++x) {
          holds = differsFromZero(core.masses()[y][x]) || differsFromZero(core.horizontalFluxes()[y][x]);
        }
      }
      if (holds) written.push_back(cy * core.chunks().chunksPerRow + cx);
    }
  }
  w.put<uint32_t>(uint32_t(written.size()));
  for (int32_t key : written) {
    const int cx = key % core.chunks().chunksPerRow;
    const int cy = key / core.chunks().chunksPerRow;
    w.put<uint32_t>(uint32_t(cx));
    w.put<uint32_t>(uint32_t(cy));
    const int x1 = std::min(core.gridWidth(), WaterCore::ChunkSize * cx + WaterCore::ChunkSize);
    const int y1 = std::min(core.gridHeight(), WaterCore::ChunkSize * cy + WaterCore::ChunkSize);
    for (int y = WaterCore::ChunkSize * cy; y < y1; ++y) {
      for (int x = WaterCore::ChunkSize * cx; x < x1; ++x) {
        const float mass = core.masses()[y][x], flux = core.horizontalFluxes()[y][x];
        w.field("cell mass");
        w.putWater(mass, tn::SoundCellMass(mass));
        w.field("cell flux");
        w.putLoadable(flux, tn::SoundCellFlux(flux), 0.0f);
      }
    }
  }

  const tn::StoredTiles tiles{core.gridWidth() / Map::CellsPerTile, core.gridHeight() / Map::CellsPerTile};
  w.field("clouds");
  weather.clouds().save(w);
  w.field("plants");
  plants.save(w, tiles);
  w.field("drops");
  weather.saveDrops(w, core.gridWidth(), core.gridHeight());
  w.field("year clock");
  w.put<double>(core.clocks().yearClockNow());
  w.field("hoses");
  tn::WriteHoseSection(core.pumps().hoses, w, tiles);

  w.field("soil moisture");
  soil.saveMoisture(w);
  w.field("vapour");
  weather.saveVapour(w);
  w.field("total time");
  w.putLoadable(core.clocks().totalTimeNow(), tn::SoundTotalTime(core.clocks().totalTimeNow()), 0.0);
  w.field("fungi");
  fungi.save(w, tiles);
  w.field("snow");
  snowIce.saveSnow(w);
  w.field("year");
  w.putLoadable<int64_t>(core.clocks().yearsCounted(), tn::SoundYear(core.clocks().yearsCounted()), 1);
  w.field("ice");
  snowIce.saveIce(w);
  w.field("animals");
  animals.save(w, core.gridWidth(), core.gridHeight());
  w.field("grazing maps");
  animals.saveGrazingMaps(w);
  saveDirtState(w);  // names its own fields
  w.field("temperatures");
  core.temperatures().save(w);

  double baseline = LoadableBaseline(*this, w);
  int replaced = w.replaced();
  const char* firstField = w.firstReplacedField();
  double firstValue = w.firstReplacedValue();
  if (!tn::SoundBook(baseline)) {
    if (replaced == 0) {
      firstField = "water baseline";
      firstValue = baseline;
    }
    const double total = w.storedWater();
    baseline = tn::SoundBook(total) ? total : 0.0;
    ++replaced;
  }
  w.overwrite(baselineAt, baseline);
  if (replaced > 0)
    TN_LOG(LogWarn, "Water state: values out of bounds replaced so that the file loads: %d (the first: %s %.6g)",
           replaced, firstField, firstValue);
}
