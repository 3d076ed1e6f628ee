// The water core's oxygen records: each chunk's oxygen level and what the biology asked of it, both
// drawing on one pool that keeps what they give back.
#pragma once

#include <memory_resource>

#include "world/quality/WaterQualityRecords.h"

namespace tn {

struct OxygenStore {
  OxygenStore() {
    levels.max_load_factor(1.0f);
    demand.max_load_factor(1.0f);
  }
  OxygenStore(const OxygenStore&) = delete;
  OxygenStore& operator=(const OxygenStore&) = delete;

  std::pmr::unsynchronized_pool_resource pool;  // declared first: the maps draw on it
  OxygenMap levels{&pool};                      // relative to saturation; a chunk without one is at 1
  OxygenDemandMap demand{&pool};                // what the biology asked of each chunk, until the oxygen step
};

}  // namespace tn
