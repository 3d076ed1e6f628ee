// The water-balance watchdog: what it remembers between checks, the comparison and the check itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "world/dirt/DirtRecords.h"
#include "world/state/WaterStatistics.h"

struct WatchdogState {
  bool hasBaseline = false;  // a first check was taken for the current baseline
  bool driftWarned = false;  // the unexplained water was above the drift limit at the last check
  double baseline = 0.0;
  double unexplainedWater = 0.0;
  double unexplainedDirt[DirtLayerCount] = {};
  std::atomic<int32_t> warnings{0};  // checks that reported a message
  std::atomic<int32_t> checks{0};
};

// The one watchdog of the program; the console's water report prints its two counters.
extern WatchdogState g_watchdog;

// Compares one statistics record with the state and updates it. True when there is nothing to
// report; otherwise one message (at most size - 1 characters) and false.
bool CompareWaterBalances(WatchdogState& state, const WaterStatistics& stats, char* message, size_t size);

// One check of the running simulation (g_ca): a log line at level error when the balance moved.
// Called every 5000 ms by the engine's "water" thread.
void CheckWaterBalance();
