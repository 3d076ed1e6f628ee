// The dirt transport every few ticks: the dirt follows the water the flow moved, settles and is stirred
// up again. It owns the pass's run list, the plans of its batches and the log of what chunks receive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "world/core/TickScheduler.h"
#include "world/dirt/DirtRecords.h"
#include "world/dirt/DirtTransportPlan.h"

class WaterCore;

namespace tn {

class DirtTransportPass {
 public:
  // Every interval ticks while there is dirt: a pass over the chunks the flow marked or crossed.
  void tick(WaterCore& core, TickScheduler& scheduler);
  // One pass over the chunks already in the run list (inRunList set), as if every interval ticks.
  void run(WaterCore& core, TickScheduler& scheduler, int32_t interval);
  // The chunks of the pass, in their order; chunks that receive dirt join while it runs.
  std::vector<int32_t>& runList() { return scratch_.runList; }
  const std::vector<int32_t>& runList() const { return scratch_.runList; }

  // What a pass works with between its chunks' turns.
  struct Scratch {
    std::vector<int32_t> runList;
    std::vector<DirtTransportPlan> plans;  // the plans of two batches of chunks
    std::vector<DirtInflowEntry> inflowLog;  // what the chunks of the pass receive, in order
    // Per plan slot: waiting, taken, made; the tick's workers hand plans over through these.
    std::array<std::atomic<uint8_t>, 2 * TickScheduler::ChunkBatch> planStates;
  };

 private:
  Scratch scratch_;
};

}  // namespace tn
