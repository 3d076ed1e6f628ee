// The water core's books alone: the flows' rounding booked into the reservoir, and a restart of the balance.
#include <gtest/gtest.h>

#include "world/core/WaterBooks.h"

// Rounding can have either sign: in the second case a pending -0.25 takes the reservoir from 1 to
// 0.75 and the booked sum from -0.25 to -0.5.
TEST(WaterBooks, PendingRoundingGoesToTheReservoirAndIsBooked) {
  struct Case {
    double reservoir, booked, pending, total, bookedAfter;
  };
  const Case cases[] = {
      {2.0, 0.5, 0.001, 2.001, 0.501},
      {1.0, -0.25, -0.25, 0.75, -0.5},
  };
  for (const Case& c : cases) {
    tn::WaterBooks books;
    books.reservoir = c.reservoir;
    books.bookedRounding = c.booked;
    books.pendingRounding = c.pending;
    books.bookPendingRounding();
    EXPECT_EQ(books.pendingRounding, 0.0) << c.reservoir;
    EXPECT_EQ(books.bookedRounding, c.bookedAfter) << c.reservoir;
    // The sum of both parts is compared, since the compensation belongs to the total.
    EXPECT_EQ(books.reservoir + books.reservoirCompensation, c.total) << c.reservoir;
  }
}

TEST(WaterBooks, ARestartKeepsTheReservoirAndClearsTheBookedRounding) {
  tn::WaterBooks books;
  books.restoreReservoir(10.0, 1e-12);
  books.restoreBalanceBaseline(7.0);
  books.bookedRounding = 0.25;
  books.pendingRounding = 0.125;
  // The new baseline of 12.5 replaces 7. Pending rounding survives the restart because it has not
  // reached the reservoir yet; dropping it would lose that amount.
  books.restartWaterBooks(12.5);
  EXPECT_EQ(books.reservoirTotal(), 10.0 + 1e-12);
  EXPECT_EQ(books.waterBaseline(), 12.5);
  EXPECT_EQ(books.bookedRounding, 0.0);
  EXPECT_EQ(books.pendingRounding, 0.125);
}
