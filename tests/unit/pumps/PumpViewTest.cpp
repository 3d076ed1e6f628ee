// The published hose pieces: one record per tile, shared pieces merged.
#include <gtest/gtest.h>

#include "world/PumpView.h"

namespace {

TEST(PumpHoseView, SharedPieceIsPublishedOnceWithTheSmallerDistance) {
  tn::PumpHoseViewBuilder builder;
  builder.add(5, 3, 1, 8, 10, false);  // pump A's first piece
  builder.add(6, 3, 2, 8, 10, false);  // pump A's second piece
  builder.add(6, 3, 1, 2, 10, true);   // pump B reaches the same piece first
  builder.add(5, 3, 2, 2, 10, false);  // and pump A's first piece further on
  const std::vector<PumpHoseView> view = builder.take();
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0].x, 5);
  EXPECT_EQ(view[0].distance, 1);
  EXPECT_EQ(view[0].entrySide, 8);
  EXPECT_EQ(view[0].carrying, 0);
  EXPECT_EQ(view[1].x, 6);
  EXPECT_EQ(view[1].distance, 1);
  EXPECT_EQ(view[1].entrySide, 2);
  EXPECT_EQ(view[1].mask, 10);
  EXPECT_EQ(view[1].carrying, 1);
}

TEST(PumpHoseView, CarryFlagIsOredOverPumps) {
  tn::PumpHoseViewBuilder builder;
  builder.add(0, 0, 4, 1, 5, true);
  builder.add(0, 0, 7, 4, 5, false);
  const std::vector<PumpHoseView> view = builder.take();
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0].carrying, 1);
  EXPECT_EQ(view[0].distance, 4);
  EXPECT_EQ(view[0].entrySide, 1);
  EXPECT_TRUE(builder.take().empty());
}

}  // namespace
