// The water biology of every tenth tick: the nutrient's spread, each chunk's deposits, decay and algae,
// the books added up in the chunk list's order, then the oxygen; it owns the books of its batches and
// the oxygen's scratch.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "world/quality/BiologyBooks.h"
#include "world/quality/WaterQualityRecords.h"

class WaterCore;

namespace tn {

class TickScheduler;

class BiologyPass {
 public:
  // The pass of a tenth tick (nothing otherwise), ending with the oxygen; the land and the fish are
  // handed in.
  void run(WaterCore& core, TickScheduler& scheduler, const BiologySurroundings& around);
  // Spreads the nutrient between open wet neighbours, cell by cell through the chunk list (chunks it
  // creates are not visited); returns the nutrient's rounding account.
  double spreadNutrient(WaterCore& core, TickScheduler& scheduler, double rate);
  // The oxygen of the chunks the biology asked of, those holding fish or a level of their own, and
  // their neighbours: use, air and the exchange between neighbours over `days`.
  void breathe(WaterCore& core, double days, const std::vector<FishBreath>& fish);

 private:
  void spreadOnThreads(WaterCore& core, TickScheduler& scheduler, size_t listed, double rate, double& rounding);

  std::vector<BiologyBooks> books_;  // the books of one batch of chunks
  std::vector<NutrientSpreadBooks> spreadBooks_;  // the spread's books of one batch
  std::vector<int32_t> spreadPlace_;  // per chunk: its place in the spread's list, or -1
  std::vector<std::atomic<uint8_t>> spreadDone_;  // per place in the list: the chunk has spread (tick workers)
  // The oxygen's breathing per chunk draws on a pool that keeps what it gives back.
  std::pmr::unsynchronized_pool_resource pool_;
  OxygenMap fishWeights_{&pool_};
  std::vector<int32_t> candidates_;  // the chunks of a breath
  std::vector<double> water_;        // and their water
};

}  // namespace tn
