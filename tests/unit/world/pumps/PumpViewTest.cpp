// The published hose pieces: one record per tile, shared pieces merged, carry flags from the queues.
#include <gtest/gtest.h>

#include "world/pumps/PumpView.h"

namespace {

Pump PumpWith(int column, int row, std::vector<HoseCell> cells) {
  Pump pump;
  pump.column = column;
  pump.row = row;
  pump.cells = std::move(cells);
  return pump;
}

TEST(PumpHoseView, SharedPieceIsPublishedOnceWithTheSmallerDistance) {
  // Two pumps at the ends of one hose of three pieces: each lists the whole hose.
  const std::vector<Pump> pumps = {
      PumpWith(4, 3, {{5, 3, 1, 8, 10}, {6, 3, 2, 8, 10}, {7, 3, 3, 8, 10}}),
      PumpWith(8, 3, {{7, 3, 1, 2, 10}, {6, 3, 2, 2, 10}, {5, 3, 3, 2, 10}}),
  };
  const std::vector<PumpHoseView> view = tn::BuildPumpHoseList(pumps, {0, 1});
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[0].x, 5);
  EXPECT_EQ(view[0].distance, 1);
  EXPECT_EQ(view[0].entrySide, 8);
  EXPECT_EQ(view[1].x, 6);
  EXPECT_EQ(view[1].distance, 2);
  EXPECT_EQ(view[1].entrySide, 8);  // equal distance: the first pump's side stays
  EXPECT_EQ(view[2].x, 7);
  EXPECT_EQ(view[2].distance, 1);
  EXPECT_EQ(view[2].entrySide, 2);
  for (const PumpHoseView& piece : view) {
    EXPECT_EQ(piece.y, 3);
    EXPECT_EQ(piece.mask, 10);
    EXPECT_EQ(piece.carrying, 1);  // ORed over both pumps
  }
}

TEST(PumpHoseView, CarryFlagsFollowTheQueues) {
  const std::vector<Pump> pumps = {PumpWith(1, 1, {{2, 1, 1, 8, 10}}), PumpWith(5, 5, {{5, 6, 1, 1, 5}}),
                                   PumpWith(9, 9, {})};
  HoseMap hoses;
  hoses[{1, 1}];
  hoses[{5, 5}].push_back({.amount = 0.5});
  std::vector<uint8_t> flags;
  EXPECT_TRUE(tn::UpdateCarryFlags(pumps, hoses, flags));
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_FALSE(tn::UpdateCarryFlags(pumps, hoses, flags));
  hoses[{1, 1}].push_back({.amount = 0.25});
  EXPECT_TRUE(tn::UpdateCarryFlags(pumps, hoses, flags));
  hoses[{1, 1}].clear();
  EXPECT_TRUE(tn::UpdateCarryFlags(pumps, hoses, flags));
  const std::vector<PumpHoseView> view = tn::BuildPumpHoseList(pumps, flags);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0].carrying, 0);
  EXPECT_EQ(view[1].carrying, 1);
}

}  // namespace
