// The water biology of every tenth tick: decay, algae and deposits sinking, chunk by chunk, all booked.
#include "world/quality/biology/BiologyPass.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "world/core/TickScheduler.h"
#include "world/core/TimeUnits.h"
#include "world/core/WaterCoreStores.h"
#include "world/dirt/DirtCell.h"
#include "world/quality/WaterBiology.h"

using namespace tn;

namespace {

constexpr int kChunk = WaterCore::ChunkSize;

// What one biology pass books at its end, summed over all chunks.
struct BiologySums {
  double decayed = 0.0;      // organic matter turned into nutrient
  double algaeDied = 0.0;    // algae turned into organic matter
  double used = 0.0;         // nutrient turned into algae
  double toEarth = 0.0;      // settled mud sunk into the ground
  double rounding[DirtLayerCount] = {};

  // Adds a chunk's bookings, each account's in their order; the earth's nutrient goes to the soil.
  void add(const BiologyBooks& books, const std::function<void(int32_t, double)>& intoEarth) {
    double* sums[BiologyBooks::AccountCount] = {&decayed, &algaeDied, &used, &toEarth, &rounding[DirtOrganic],
                                                &rounding[DirtNutrient], &rounding[DirtAlgae]};
    for (int account = 0; account < BiologyBooks::AccountCount; ++account) {
      double sum = *sums[account];
      for (const double amount : books.amounts[account]) sum += amount;
      *sums[account] = sum;
    }
    for (const BiologyBooks::EarthEntry& e : books.earthNutrient) intoEarth(e.tile, e.amount);
  }
};

// The factors of one pass that do not depend on the chunk.
struct BiologyFactors {
  double days = 0.0;
  double air = 0.0;
  float dryDecay = 1.0f;  // organic matter in dry cells above soil: three times the decay at the air
  bool depositsSink = false;
  double daylight = 0.0;
  float algaeSurvival = 1.0f;
  float depositSurvival = 1.0f;
  const std::vector<int32_t>* soilIndex = nullptr;  // per map tile: its soil tile, or -1
};

// Mud that has settled on soil sinks into the earth outside the cold season.
void SinkDeposits(const WaterCore& ca, DirtChunk& chunk, int x0, int y0, const BiologyFactors& f, BiologyBooks& books) {
  for (int i = 0; i < 256; ++i) {
    const float d = chunk.deposit[i];
    if (!(d > 0.0f)) continue;
    const int x = x0 + i % kChunk;
    const int y = y0 + i / kChunk;
    if (!ca.cellInGrid(x, y) || ca.soilTileBelow(x, y, *f.soilIndex) < 0) continue;
    const float kept = Survivor(d, f.depositSurvival);
    chunk.deposit[i] = kept;
    books.book(BiologyBooks::ToEarth, double(d) - double(kept));
  }
}

// Organic matter decays into nutrient; on dry soil both go into the earth.
void DecayOrganic(const WaterCore& ca, DirtChunk& chunk, int x0, int y0, float waterDecay, const BiologyFactors& f,
                  BiologyBooks& books) {
  auto& stores = CoreStores(ca);
  float* organic = chunk.amount[DirtOrganic];
  float* nutrient = chunk.amount[DirtNutrient];
  for (int i = 0; i < 256; ++i) {
    const int x = x0 + i % kChunk;
    const int y = y0 + i / kChunk;
    if (!ca.cellInGrid(x, y) || stores.cellKind[y][x] != 0) continue;
    if (!(organic[i] > 0.0f) && !(nutrient[i] > 0.0f)) continue;
    const bool wet = stores.cellMass[y][x] >= WaterCore::WetThreshold;
    const int soilTile = wet ? -1 : ca.soilTileBelow(x, y, *f.soilIndex);
    if (soilTile >= 0) {
      if (organic[i] > 0.0f) {
        const float old = organic[i];
        organic[i] = Survivor(old, f.dryDecay);
        const double decayed = double(old) - double(organic[i]);
        books.bookEarthNutrient(soilTile, decayed);
        books.book(BiologyBooks::Decayed, decayed);
      }
      if (nutrient[i] > 0.0f) {
        books.bookEarthNutrient(soilTile, nutrient[i]);
        nutrient[i] = 0.0f;
      }
      continue;
    }
    if (!(organic[i] > 0.0f)) continue;
    const float old = organic[i];
    organic[i] = Survivor(old, waterDecay);
    const double decayed = double(old) - double(organic[i]);
    books.book(BiologyBooks::RoundingNutrient, AddWithResidue(nutrient[i], decayed));
    books.book(BiologyBooks::Decayed, decayed);
    if (wet) {
      books.demand.decayed += decayed;
      books.demanded = true;
    }
  }
}

// Algae grow from nutrient with light and warmth, light halving every four water cells of depth, and die
// back into organic matter; a cell that fell dry turns all its algae into organic matter.
void GrowAlgae(const WaterCore& ca, DirtChunk& chunk, int x0, int y0, double potential, const BiologyFactors& f,
               BiologyBooks& books) {
  auto& stores = CoreStores(ca);
  float* organic = chunk.amount[DirtOrganic];
  float* nutrient = chunk.amount[DirtNutrient];
  float* algae = chunk.amount[DirtAlgae];
  auto die = [&](int i, float survivors) {
    const double died = double(algae[i]) - double(survivors);
    books.book(BiologyBooks::RoundingOrganic, AddWithResidue(organic[i], died));
    books.book(BiologyBooks::AlgaeDied, died);
    algae[i] = survivors;
  };
  for (int c = 0; c < kChunk && x0 + c < stores.width; ++c) {
    const int x = x0 + c;
    int depth = 0;
    for (int y = y0 - 1; y >= 0 && depth < 64; --y, ++depth) {
      if (stores.cellKind[y][x] != 0 || stores.cellMass[y][x] < WaterCore::WetThreshold) break;
    }
    for (int r = 0; r < kChunk && y0 + r < stores.height; ++r) {
      const int y = y0 + r;
      const int i = r * kChunk + c;
      if (stores.cellKind[y][x] != 0) {
        depth = 0;
        continue;
      }
      const float water = stores.cellMass[y][x];
      if (water < WaterCore::WetThreshold) {
        depth = 0;
        if (algae[i] > 0.0f) die(i, 0.0f);
        continue;
      }
      if (algae[i] > 0.0f || nutrient[i] > 0.0f) {
        books.demanded = true;
        if (potential > 0.0 && nutrient[i] > 0.0f) {
          const double uptake = AlgaeUptake(depth, potential, water, algae[i], nutrient[i]);
          const float old = nutrient[i];
          nutrient[i] = uptake >= double(old) ? 0.0f : old - float(uptake);
          const double used = double(old) - double(nutrient[i]);
          const float before = algae[i];
          algae[i] = algae[i] + float(used);
          books.book(BiologyBooks::RoundingAlgae, used - (double(algae[i]) - double(before)));
          books.book(BiologyBooks::Used, used);
          books.demand.grown += used;
        }
        if (algae[i] > 0.0f) die(i, Survivor(algae[i], f.algaeSurvival));
        books.demand.algae += algae[i];
      }
      ++depth;
    }
  }
}

// One chunk's biology: deposits sinking, decay and algae, its bookings written down.
void ChunkBiology(const WaterCore& ca, const BiologyFactors& f, BiologyBooks& books) {
  auto& stores = CoreStores(ca);
  DirtChunk& chunk = *stores.dirtStore.chunks[size_t(books.key)];
  const int x0 = (books.key % stores.chunkActivity.chunksPerRow) * kChunk;
  const int y0 = (books.key / stores.chunkActivity.chunksPerRow) * kChunk;
  books.clear();
  books.demand = OxygenDemand{};
  books.demanded = false;
  const double t = ca.temperatures().chunkMean(books.key, f.air);
  const float waterDecay = float(std::exp(-OrganicDecayRate(t) * f.days));
  if (f.depositsSink) SinkDeposits(ca, chunk, x0, y0, f, books);
  DecayOrganic(ca, chunk, x0, y0, waterDecay, f, books);
  GrowAlgae(ca, chunk, x0, y0, AlgaeGrowthPotential(t, f.daylight, f.days), f, books);
  books.emptied = !chunk.inRunList && DirtChunkIsEmpty(chunk);
}

}  // namespace

namespace tn {

void BiologyPass::run(WaterCore& core, TickScheduler& scheduler, const BiologySurroundings& around) {
  auto& stores = CoreStores(core);
  if (!stores.clockStore.tenthTick) return;
  BiologyFactors f;
  f.days = stores.currentTickInputs.timeStep * 10.0 / DayUnits;
  f.soilIndex = &around.soilIndex;
  if (!stores.dirtStore.list.empty()) {
    const SeasonNow season = core.clocks().season();
    f.air = season.airTemperature();
    f.dryDecay = float(std::exp(-3.0 * OrganicDecayRate(f.air) * f.days));
    f.depositsSink = season.seasonalAirTemperature() >= 0.0;
    f.daylight = season.daylight();
    f.algaeSurvival = float(std::exp(-0.5 * f.days));
    f.depositSurvival = float(std::exp(-0.6931471805599453 * f.days));

    spreadNutrient(core, scheduler, std::min(1000.0 * f.days, 0.25));

    // Each chunk's biology reads only its own record and the grids and writes only its record: on the
    // tick threads in a parallel tick, a batch of chunks at a time; the books are added up in list order.
    BiologySums sums;
    bool anyFreed = false;
    scheduler.inChunkBatches(
        stores.dirtStore.list, books_, [&](BiologyBooks& books, int) { ChunkBiology(core, f, books); },
        [&](const BiologyBooks& books) {
          sums.add(books, around.toEarth);
          if (books.demanded) {
            OxygenDemand& total = stores.oxygenStore.demand[books.key];
            total.decayed += books.demand.decayed;
            total.grown += books.demand.grown;
            total.algae += books.demand.algae;
          }
          if (books.emptied) {
            CoreStores(core).dirtStore.free(books.key);
            anyFreed = true;
          }
        });

    stores.dirtStore.accounts.decayed[DirtOrganic] += sums.decayed;
    stores.dirtStore.accounts.formed[DirtNutrient] += sums.decayed;
    stores.dirtStore.accounts.decayed[DirtAlgae] += sums.algaeDied;
    stores.dirtStore.accounts.formed[DirtOrganic] += sums.algaeDied;
    stores.dirtStore.accounts.algae[DirtNutrient] += sums.used;
    stores.dirtStore.accounts.formed[DirtAlgae] += sums.used;
    stores.dirtStore.accounts.toEarth[DirtMud] += sums.toEarth;
    for (int k : {DirtOrganic, DirtNutrient, DirtAlgae}) stores.dirtStore.accounts.rounding[k] += sums.rounding[k];

    if (anyFreed) CoreStores(core).dirtStore.forgetFreed();
    if (around.regrowPlankton) {
      const double activity = core.clocks().season().vegetationActivity();
      const double regrowth = PlanktonRegrowthRate(stores.currentTickInputs.timeStep, activity);
      PlanktonGrowth growth(core, regrowth);
      around.regrowPlankton(growth);
      if (growth.asked()) stores.dirtStore.accounts.plankton[DirtNutrient] += growth.eaten();
    }
  }
  breathe(core, f.days, around.fish);
}

}  // namespace tn
