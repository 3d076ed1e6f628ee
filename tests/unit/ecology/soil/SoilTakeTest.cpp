// What others do to a soil tile's water through the soil's operations: what the moisture gained or lost,
// exactly, and a drinker leaves the tile its last share.
#include <gtest/gtest.h>

#include "StateAccess.h"
#include "ecology/soil/SoilState.h"

namespace {

TEST(SoilTake, ADrinkerLeavesTheTileWhatItKeeps) {
  struct Case {
    double moisture, amount, taken, left;
  } cases[] = {
      {0.9, 0.1, 0.9 - (0.9 - 0.1), 0.9 - 0.1},
      {0.3, 0.5, 0.3 - 0.2, 0.2},  // only down to what it keeps
      {0.2, 0.5, 0.0, 0.2},        // holds what it keeps: nothing
  };
  for (const Case& c : cases) {
    SoilState soil;
    soil.resize(2, 2);
    tn::test::SoilOf(soil).soilMoisture[3] = c.moisture;
    EXPECT_EQ(soil.takeWaterAbove(3, c.amount, 0.2), c.taken) << c.moisture;
    EXPECT_EQ(soil.moistureOf(3), c.left) << c.moisture;
  }
}

TEST(SoilTake, WhatSoaksInAndWhatIsTakenIsWhatTheDoubleReallyMoved) {
  SoilState soil;
  soil.resize(1, 1);
  tn::test::SoilOf(soil).soilMoisture[0] = 1e16;
  EXPECT_EQ(soil.soakIn(0, 1.0), 0.0);  // below the double's step: the caller books it elsewhere
  EXPECT_EQ(soil.soakIn(0, 3.0), 4.0);
  EXPECT_EQ(soil.takeWater(0, 1.0), 0.0);
  EXPECT_EQ(soil.moistureOf(0), 1e16 + 4.0);
}

}  // namespace
