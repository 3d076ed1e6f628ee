// The console command "dirt"'s answers read from (and, adding dirt, written to) the water core.
#pragma once

#include <string>
#include <vector>

#include "world/dirt/DirtCommand.h"
#include "world/dirt/DirtRecords.h"

class WaterCore;

namespace tn {

// The answer to a parsed "dirt" command other than "clear" (the root clears the whole world's dirt):
// the report of these totals, the chunks, adding dirt, an area with its earth's nutrient (per tile).
std::string DirtAnswer(WaterCore& core, const DirtCommandRequest& request, const DirtTotals& totals,
                       const std::vector<double>& earthNutrient);

}  // namespace tn
