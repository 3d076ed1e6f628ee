// Writing the water-state blob: header, chunks and every section in the order of version 24.
#include <algorithm>
#include <cmath>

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

// The reader refuses a cell value no sound world holds, so it is written as 0 and counted: one broken
// cell must not make the whole saved world unloadable.
float Loadable(float value, bool sound, int& replaced) {
  if (sound) return value;
  ++replaced;
  return 0.0f;
}

// The reader refuses a state of this version whose stores miss its baseline by more than the
// tolerance; a world whose balance is already open (taken from an older program's blob, or drifted)
// is saved with the baseline at its present total, so the file loads again, and the gap is logged.
// A non-finite total (a broken cell, written as 0) leaves the baseline as it is.
double LoadableBaseline(const Simulation& ca) {
  const double total = WorldWaterTotal(ca);
  const double gap = ca.core.waterBaseline() - total;
  if (!std::isfinite(gap) || std::fabs(gap) <= kWaterBalanceTolerance) return ca.core.waterBaseline();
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
  w.put<double>(core.reservoirWater());
  w.put<double>(core.reservoirCompensationTerm());
  w.put<double>(LoadableBaseline(*this));

  // Chunks holding any water or momentum, row-major.
  std::vector<int32_t> written;
  for (int cy = 0; cy < core.chunkGridHeight(); ++cy) {
    for (int cx = 0; cx < core.chunkGridWidth(); ++cx) {
      const int x1 = std::min(core.gridWidth(), WaterCore::ChunkSize * cx + WaterCore::ChunkSize);
      const int y1 = std::min(core.gridHeight(), WaterCore::ChunkSize * cy + WaterCore::ChunkSize);
      bool holds = false;
      for (int y = WaterCore::ChunkSize * cy; y < y1 && !holds; ++y) {
        for (int x = WaterCore::ChunkSize * cx; x < x1 && !holds; ++x) {
          holds = differsFromZero(core.masses()[y][x]) || differsFromZero(core.horizontalFluxes()[y][x]);
        }
      }
      if (holds) written.push_back(cy * core.chunkGridWidth() + cx);
    }
  }
  w.put<uint32_t>(uint32_t(written.size()));
  int replaced = 0;
  for (int32_t key : written) {
    const int cx = key % core.chunkGridWidth();
    const int cy = key / core.chunkGridWidth();
    w.put<uint32_t>(uint32_t(cx));
    w.put<uint32_t>(uint32_t(cy));
    const int x1 = std::min(core.gridWidth(), WaterCore::ChunkSize * cx + WaterCore::ChunkSize);
    const int y1 = std::min(core.gridHeight(), WaterCore::ChunkSize * cy + WaterCore::ChunkSize);
    for (int y = WaterCore::ChunkSize * cy; y < y1; ++y) {
      for (int x = WaterCore::ChunkSize * cx; x < x1; ++x) {
        w.put<float>(Loadable(core.masses()[y][x], tn::SoundCellMass(core.masses()[y][x]), replaced));
        w.put<float>(
            Loadable(core.horizontalFluxes()[y][x], tn::SoundCellFlux(core.horizontalFluxes()[y][x]), replaced));
      }
    }
  }

  weather.clouds().save(w);
  plants.save(w);
  weather.saveDrops(w);
  w.put<double>(core.yearClockNow());
  tn::WriteHoseSection(core.hoses(), w);

  soil.saveMoisture(w);
  weather.saveVapour(w);
  w.put<double>(core.totalTimeNow());
  fungi.save(w);
  snowIce.saveSnow(w);
  w.put<int64_t>(int64_t(core.yearsCounted()));
  snowIce.saveIce(w);
  animals.save(w);
  animals.saveGrazingMaps(w);
  saveDirtState(w);
  core.saveTemperatureState(w);
  if (replaced + w.replaced() > 0) {
    TN_LOG(LogWarn, "Water state: %d values that were no sound numbers written as 0", replaced + w.replaced());
  }
}
