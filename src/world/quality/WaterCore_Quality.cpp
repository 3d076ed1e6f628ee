// Water biology every tenth tick: decay, algae and plankton regrowth, all booked.
#include <algorithm>
#include <cmath>

#include "world/core/WaterCoreStores.h"
#include "world/core/WaterCore.h"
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
  DirtChunk& chunk = *stores.dirtChunks[size_t(books.key)];
  const int x0 = (books.key % stores.chunksPerRow) * kChunk;
  const int y0 = (books.key / stores.chunksPerRow) * kChunk;
  books.clear();
  books.demand = OxygenDemand{};
  books.demanded = false;
  const double t = ca.chunkMeanTemperature(books.key, f.air);
  const float waterDecay = float(std::exp(-OrganicDecayRate(t) * f.days));
  if (f.depositsSink) SinkDeposits(ca, chunk, x0, y0, f, books);
  DecayOrganic(ca, chunk, x0, y0, waterDecay, f, books);
  GrowAlgae(ca, chunk, x0, y0, AlgaeGrowthPotential(t, f.daylight, f.days), f, books);
  books.emptied = !chunk.inRunList && DirtChunkIsEmpty(chunk);
}

}  // namespace

void WaterCore::dirtBiologyTick(const BiologySurroundings& around) {
  if (!tenthTick) return;
  BiologyFactors f;
  f.days = timeStepUnits.load() * 10.0 / DayUnits;
  f.soilIndex = &around.soilIndex;
  if (!dirtChunkList.empty()) {
    f.air = airTemperature();
    f.dryDecay = float(std::exp(-3.0 * OrganicDecayRate(f.air) * f.days));
    f.depositsSink = seasonalAirTemperature() >= 0.0;
    f.daylight = daylight();
    f.algaeSurvival = float(std::exp(-0.5 * f.days));
    f.depositSurvival = float(std::exp(-0.6931471805599453 * f.days));

    diffuseNutrient(std::min(1000.0 * f.days, 0.25));

    // Each chunk's biology reads only its own record and the grids and writes only its record: on the
    // tick threads in a parallel tick, a batch of chunks at a time; the books are added up in list order.
    BiologySums sums;
    bool anyFreed = false;
    scheduler.inChunkBatches(
        dirtChunkList, biologyBooks, [&](BiologyBooks& books, int) { ChunkBiology(*this, f, books); },
        [&](const BiologyBooks& books) {
          sums.add(books, around.toEarth);
          if (books.demanded) {
            OxygenDemand& total = oxygenDemand[books.key];
            total.decayed += books.demand.decayed;
            total.grown += books.demand.grown;
            total.algae += books.demand.algae;
          }
          if (books.emptied) {
            freeDirtChunk(books.key);
            anyFreed = true;
          }
        });

    dirtAccounts.decayed[DirtOrganic] += sums.decayed;
    dirtAccounts.formed[DirtNutrient] += sums.decayed;
    dirtAccounts.decayed[DirtAlgae] += sums.algaeDied;
    dirtAccounts.formed[DirtOrganic] += sums.algaeDied;
    dirtAccounts.algae[DirtNutrient] += sums.used;
    dirtAccounts.formed[DirtAlgae] += sums.used;
    dirtAccounts.toEarth[DirtMud] += sums.toEarth;
    for (int k : {DirtOrganic, DirtNutrient, DirtAlgae}) dirtAccounts.rounding[k] += sums.rounding[k];

    if (anyFreed) forgetFreedDirtChunks();
    if (around.regrowPlankton) {
      PlanktonGrowth growth(*this, PlanktonRegrowthRate(timeStepUnits.load(), vegetationActivity()));
      around.regrowPlankton(growth);
      if (growth.asked()) dirtAccounts.plankton[DirtNutrient] += growth.eaten();
    }
  }
  oxygenTick(f.days, around.fish);
}

std::optional<double> PlanktonGrowth::next(int32_t chunk, double level) {
  asked_ = true;
  return core_.regrowChunkPlankton(chunk, level, regrowth_, eaten_);
}

std::optional<double> WaterCore::regrowChunkPlankton(int32_t key, double level, double regrowth, double& eaten) {
  const int32_t chunkCount = int32_t(dirtChunks.size());
  DirtChunk* chunk = key >= 0 && key < chunkCount ? dirtChunks[size_t(key)] : nullptr;
  if (chunk == nullptr) return std::nullopt;
  const int x0 = (key % chunksPerRow) * kChunk;
  const int y0 = (key / chunksPerRow) * kChunk;
  // Plankton lives in cells of at least half a cell of water.
  auto feeds = [&](int i) {
    const int x = x0 + i % kChunk;
    const int y = y0 + i / kChunk;
    return cellInGrid(x, y) && cellKind[y][x] == 0 && cellMass[y][x] >= 0.5f;
  };
  float* nutrient = chunk->amount[DirtNutrient];
  int cells = 0;
  double water = 0.0;
  double available = 0.0;
  for (int i = 0; i < 256; ++i) {
    if (!feeds(i)) continue;
    ++cells;
    water += cellMass[y0 + i / kChunk][x0 + i % kChunk];
    if (nutrient[i] > 0.0f) available += nutrient[i];
  }
  if (available > 0.0 && cells > 0) {
    const double richness = available / water / 0.01;
    double rise = 2.0 * regrowth;
    if (richness < 1.0) rise *= richness;
    rise = std::min(rise, 1.0 - level);
    const double demand = 0.004 * rise * cells * 0.5;
    double share = 1.0;
    if (demand > available) rise = rise * available / demand;
    else share = demand / available;
    for (int i = 0; i < 256; ++i) {
      if (!feeds(i) || !(nutrient[i] > 0.0f)) continue;
      const float old = nutrient[i];
      nutrient[i] = share >= 1.0 ? 0.0f : old - float(share * old);
      eaten += double(old) - double(nutrient[i]);
    }
    level += rise;
  }
  return level;
}
