// Merging the hose pieces of all pumps into the one list the painter draws.
#pragma once

#include <cstdint>
#include <vector>

#include "world/pumps/Pump.h"
#include "world/core/SimulationViews.h"

namespace tn {

// Sets one flag per pump: its hose map entry holds parcels. Returns whether any flag (or their number)
// changed.
bool UpdateCarryFlags(const std::vector<Pump>& pumps, const HoseMap& hoses, std::vector<uint8_t>& flags);

// Every hose piece of every pump, each tile once in first-seen order with the carry flag of its pump. A
// tile seen again (networks can share pieces) ORs in the flag and takes the smaller distance with its
// entry side.
std::vector<PumpHoseView> BuildPumpHoseList(const std::vector<Pump>& pumps, const std::vector<uint8_t>& flags);

}  // namespace tn
