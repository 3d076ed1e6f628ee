// Sums and counts over the fungus population, its resets and its cell info lines.
#include "ecology/fungi/FungusPopulation.h"

#include <algorithm>

#include "ecology/fungi/FungusInfoText.h"
#include "world/core/CellInfoLine.h"
#include "world/core/PositionHash.h"
#include "world/core/Seasons.h"
#include "world/state/WaterStatistics.h"

// Sums the fungi's water, counts and clears the stores, and writes the info lines of one tile. A
// fungus's size is its water, so totalWater serves both the statistics and drain. reset forgets
// the fungi together with their water, whereas drain hands the water on first. A lifetime depends
// on the seed alone, so it is recomputed instead of stored: a hash fraction of 0.5 gives 480000.
double FungusLifetime(int32_t seed) {
  return (0.7 + 0.6 * hashFraction(hashSalted(uint32_t(seed), 1497240932u))) * 480000.0;
}

double FungusPopulation::totalWater() const {
  double sum = 0.0;
  for (const Fungus& fungus : fungi) sum += fungus.size;
  return sum;
}

void FungusPopulation::addWater(WaterStatistics& stats) const { stats.fungusWater += totalWater(); }

int FungusPopulation::treeFungiAt(int tx, int ty) const {
  int n = 0;
  for (const Fungus& f : fungi) n += f.kind == FungusTree && !f.dead && f.tileX == tx && f.tileY == ty;
  return n;
}

void FungusPopulation::addCounts(WaterStatistics& stats) const {
  stats.fungusCount = int32_t(fungi.size());
  // Added to the value already in stats, while the two counts around it are overwritten.
  for (const Fungus& f : fungi) stats.treeFungi += f.kind == FungusTree ? 1 : 0;
  stats.sporeCount = int32_t(spores.size());
}

void FungusPopulation::reset() {
  fungi.clear();
  spores.clear();
  seedTiles.clear();
}

void FungusPopulation::drain(double& water) {
  // Must come before the clear, which would lose the water. The seed tiles stay, unlike in reset.
  water += totalWater();
  fungi.clear();
  spores.clear();
}

void FungusPopulation::appendInfo(int tx, int ty, std::string& out) const {
  for (const Fungus& fungus : fungi) {
    if (fungus.tileX != tx || fungus.tileY != ty) continue;
    // The clamp keeps an out-of-range kind inside the name table.
    const char* name = tn::FungusInfoText::kKindNames[std::clamp(fungus.kind, 0, 3)];
    if (fungus.waiting) {
      tn::AppendInfoLine(out, tn::FungusInfoText::kWaiting, name);
      continue;
    }
    const double lifetime = FungusLifetime(fungus.seed);
    tn::AppendInfoLine(out, tn::FungusInfoText::kGrowing, name, 100.0 * std::clamp(fungus.size, 0.0, 1.0),
                       fungus.age / DayUnits, lifetime / DayUnits,
                       fungus.age > 0.85 * lifetime ? tn::FungusInfoText::kWilting : "");
  }
}
