// Spring nozzles and the feeding of one nozzle cell.
#include <gtest/gtest.h>

#include "world/SpringSources.h"

namespace {

TEST(SpringNozzles, TwoBottomMiddleCellsLeftFirst) {
  const HoseOutflowCells cells = tn::SpringNozzleCells(3, 5);
  EXPECT_EQ(cells.first, (HoseOutflowCell{27, 47}));
  EXPECT_EQ(cells.second, (HoseOutflowCell{28, 47}));
}

TEST(SpringFeeding, FillsByTheRateAtMostToFull) {
  EXPECT_EQ(tn::SpringFedMass(0.0f, 0.25f, 100.0), 0.25f);
  EXPECT_EQ(tn::SpringFedMass(0.5f, 0.25f, 100.0), 0.75f);
  // 0.9 with rate 0.25 becomes exactly 1.0; the reservoir loses 1.0 - 0.9f.
  EXPECT_EQ(tn::SpringFedMass(0.9f, 0.25f, 100.0), 1.0f);
}

TEST(SpringFeeding, NeverMoreThanTheReservoirHolds) {
  EXPECT_EQ(tn::SpringFedMass(0.5f, 0.25f, 0.1), 0.5f + 0.1f);
  EXPECT_EQ(tn::SpringFedMass(0.95f, 0.25f, 0.01), 0.95f + 0.01f);
}

}  // namespace
