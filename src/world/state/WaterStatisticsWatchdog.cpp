// The water-balance watchdog: compares the balances of two checks and logs what moved.
#include "world/state/WaterStatisticsWatchdog.h"

#include <cmath>
#include <cstdio>

#include "world/core/CA.h"
#include "util/CorvanLog.h"
#include "world/dirt/DirtBalance.h"

// Turns successive statistics records into at most one warning per check. CheckWaterBalance takes
// a record from the running simulation, and CompareWaterBalances measures it against the values
// kept from the previous check, then stores the new ones. A standing offset is therefore told
// once, while further movement is told again.
WatchdogState g_watchdog;

namespace {
constexpr double kWaterChangeLimit = 0.1;
constexpr double kWaterDriftLimit = kWaterBalanceTolerance;
constexpr double kDirtChangeLimit = 0.000001;

// Beyond the limit, or no number at all.
bool Drifted(double unexplained) { return !(std::fabs(unexplained) <= kWaterDriftLimit); }
}  // namespace

bool CompareWaterBalances(WatchdogState& state, const WaterStatistics& stats, char* message, size_t size) {
  const double water = Unexplained(stats);
  double dirt[DirtLayerCount];
  for (int k = 0; k < DirtLayerCount; ++k) dirt[k] = DirtUnexplained(stats.dirtTotals, k);
  state.checks.fetch_add(1);

  // A new baseline shifts the unexplained water without any flow, so the old values are replaced,
  // not compared.
  if (!state.hasBaseline || stats.balanceBaseline != state.baseline) {
    state.hasBaseline = true;
    state.baseline = stats.balanceBaseline;
    state.unexplainedWater = water;
    state.driftWarned = Drifted(water);
    for (int k = 0; k < DirtLayerCount; ++k) state.unexplainedDirt[k] = dirt[k];
    // A balance that is already open (a loaded or edited world) is told at once, not only when it moves.
    if (!state.driftWarned) return true;
    std::snprintf(message, size, "Water balance is off by %.3f (limit %.1f)", water, kWaterDriftLimit);
    state.warnings.fetch_add(1);
    return false;
  }

  bool written = false;
  const double change = water - state.unexplainedWater;
  state.unexplainedWater = water;
  // From 0.02 to 0.15 the change is 0.13, above 0.1, and positive means lost because the total is
  // subtracted from the baseline. A non-finite balance falls through to the drift branch.
  if (!(std::fabs(change) <= kWaterChangeLimit) && std::isfinite(water)) {
    std::snprintf(message, size, "Water balance changed by %.3f since the last check (unexplained now %.3f, %s)",
                  change, water, change > 0 ? "water lost" : "water created");
    written = true;
  } else if (Drifted(water) && !state.driftWarned) {
    // Catches slow leaks: steps of 0.08 pass the change test, but the thirteenth from 0 reaches
    // 1.04.
    std::snprintf(message, size, "Water balance drifted to %.3f (limit %.1f)", water, kWaterDriftLimit);
    written = true;
  }
  // Returning within the limit arms the drift warning again.
  state.driftWarned = Drifted(water);

  for (int k = 0; k < DirtLayerCount; ++k) {
    const double dirtChange = dirt[k] - state.unexplainedDirt[k];
    if (!written && std::fabs(dirtChange) > kDirtChangeLimit) {
      std::snprintf(message, size, "Dirt balance (%s) changed by %.6f since the last check (unexplained now %.6f)",
                    kDirtLayerWords[k], dirtChange, dirt[k]);
      written = true;
    }
    // Stored even when another message was written, so the next check compares with this one.
    state.unexplainedDirt[k] = dirt[k];
  }
  if (!written) return true;
  state.warnings.fetch_add(1);
  return false;
}

void CheckWaterBalance() {
  WaterStatistics record;
  if (g_ca == nullptr || !g_ca->statistics(record)) return;
  char message[256];
  if (!CompareWaterBalances(g_watchdog, record, message, sizeof message)) {
    CorvanLogLine("../../src/TarnvelEngine", 667, "CheckWaterBalance", LogError, "WATER-WATCHDOG: %s", message);
  }
}
