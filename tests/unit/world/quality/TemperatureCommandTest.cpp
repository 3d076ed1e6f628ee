// The console command temp: its forms, replies and the limits it puts on numbers from the console.
#include <gtest/gtest.h>

#include "QualityWorld.h"

namespace {

// The whole reply to a refused form, compared character by character, so a change to the command's
// help text must be made here too.
constexpr const char* Usage =
    "temp [area <tx0> <ty0> <tx1> <ty1> | set <tx0> <ty0> <tx1> <ty1> <degrees> | probe <x> <y0> <y1> | "
    "view [on|off]]";

// The first word is the command's own name, so the arguments start at index 1.
std::string Temp(WaterCore& core, std::vector<std::string> words) { return core.temperatureCommand(words); }

// A pond in tile 0:1 on rock: cells x 0..7, y 8..11 wet, rock in row 12.
QualityCore PondOnRock() {
  QualityCore w(4, 4);
  w.clock(0.375, 15);  // air 24 degrees
  w.waterRect(0, 8, 7, 11, 1.0f);
  // The rock makes row 11 the bottom of the pond: a wet cell counts as bottom when there is rock
  // under it, as the area test shows.
  for (int x = 0; x < 8; ++x) w.solid(x, 12);
  return w;
}

TEST(TemperatureCommand, SummaryOfTheWholeGrid) {
  QualityCore w = PondOnRock();
  w.temperature(0, 8, 10.0f);   // surface
  w.temperature(1, 11, 20.0f);  // bottom
  w.water(1, 11, 0.5f);
  w.temperature(2, 9, 16.0f);
  w.temperature(6, 30, 30.0f);  // dry: not counted
  // The mean is weighted by mass: (10 x 1 + 20 x 0.5 + 16 x 1) / 2.5 = 14.40, where a plain mean
  // would be 15.33. The dry cell adds nothing to the figures, but its record makes the second
  // chunk.
  EXPECT_EQ(Temp(w.core(), {"temp"}),
            "Water temperature: 3 cells in 2 chunks, mean 14.40 C (10.00 to 20.00), surface 10.00, bottom 20.00; "
            "air 24.00 C; 0.000 ms per tick");
}

TEST(TemperatureCommand, SummaryWithoutWater) {
  QualityCore w(2, 2);
  w.clock(0.375, 15);
  // With no water there is no mass to divide by; the figures come out as 0 instead of not a
  // number.
  EXPECT_EQ(Temp(w.core(), {"temp"}),
            "Water temperature: 0 cells in 0 chunks, mean 0.00 C (0.00 to 0.00), surface 0.00, bottom 0.00; "
            "air 24.00 C; 0.000 ms per tick");
}

TEST(TemperatureCommand, AreaReportsItsClampedTileBounds) {
  QualityCore w = PondOnRock();
  w.temperature(0, 8, 10.0f);
  w.temperature(3, 11, 14.0f);
  w.temperature(9, 9, 30.0f);  // tile 1:1, outside the area
  w.water(9, 9, 1.0f);
  EXPECT_EQ(Temp(w.core(), {"temp", "area", "-3", "1", "0", "1"}),
            "Temp area 0:1-0:1: 2 cells, mean 12.000, min 10.000, max 14.000, surface 10.000 (1), "
            "bottom 14.000 (1), air 24.00");
  // Numbers too large for the grid, even for 64 bits, end at the last tile, 3. Cell (9, 9) now
  // joins: the mean is 54 / 3 = 18 and the surface (10 + 30) / 2 = 20. It has no rock below it, so
  // the bottom still has one cell.
  EXPECT_EQ(Temp(w.core(), {"temp", "area", "0", "0", "99999999999999999999", "9223372036854775807"}),
            "Temp area 0:0-3:3: 3 cells, mean 18.000, min 10.000, max 30.000, surface 20.000 (2), "
            "bottom 14.000 (1), air 24.00");
}

TEST(TemperatureCommand, SetClampsDegreesAndTouchesOnlyOpenWetCells) {
  QualityCore w = PondOnRock();
  w.water(2, 8, 0.0f);  // dry
  // The pond has 8 x 4 = 32 wet cells, less the one dried above. The tile also covers the rock in
  // row 12 and the dry rows below, which are not counted.
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "0", "1", "0", "1", "50"}), "Set 31 cells to 40.00 C");
  EXPECT_EQ(w.temperatureAt(0, 8), 40.0f);
  EXPECT_EQ(w.temperatureAt(2, 8), TemperatureChunk::Unset);
  EXPECT_EQ(w.temperatureAt(3, 12), TemperatureChunk::Unset);  // rock
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "0", "1", "0", "1", "-4"}), "Set 31 cells to 0.00 C");
  EXPECT_EQ(w.temperatureAt(7, 11), 0.0f);
}

TEST(TemperatureCommand, SetWithHugeOrNegativeTilesStaysInsideTheGrid) {
  QualityCore w = PondOnRock();
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "-2147483648", "-5", "4294967297", "99999999999999999999", "12.5"}),
            "Set 32 cells to 12.50 C");
  // The pond lies in tile column 0, so neither this area nor the next one reaches a wet cell. Tile
  // 268435456 times 8 cells is 2^31, one more than a 32-bit int can hold.
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "268435456", "1", "268435457", "1", "12.5"}), "Set 0 cells to 12.50 C");
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "3", "1", "1", "1", "12.5"}), "Set 0 cells to 12.50 C");
}

TEST(TemperatureCommand, NonFiniteDegreesAreRefused) {
  QualityCore w = PondOnRock();
  // The last one is written as a finite number but is too large for a double. The check after the
  // loop makes sure that a refused command has not touched the pond.
  for (const char* degrees : {"nan", "inf", "-inf", "1e999"}) {
    EXPECT_EQ(Temp(w.core(), {"temp", "set", "0", "1", "0", "1", degrees}), Usage) << degrees;
  }
  EXPECT_EQ(w.temperatureAt(0, 8), TemperatureChunk::Unset);
  // A word that is no number at all is not refused: it reads as 0 degrees.
  EXPECT_EQ(Temp(w.core(), {"temp", "set", "0", "1", "0", "1", "warm"}), "Set 32 cells to 0.00 C");
}

TEST(TemperatureCommand, ProbeListsTheRowsOfAColumn) {
  QualityCore w = PondOnRock();
  w.temperature(3, 10, 7.125f);
  // Both end rows are listed. g is the cell's kind, m its mass and t its temperature, with a dash
  // where none is set.
  EXPECT_EQ(Temp(w.core(), {"temp", "probe", "3", "10", "12"}),
            "y=10 g=0 m=1.0000 t=7.125\ny=11 g=0 m=1.0000 t=-\ny=12 g=1 m=0.0000 t=-\n");
  // A range that runs backwards is a valid form with no rows, so the reply is empty and not the
  // usage.
  EXPECT_EQ(Temp(w.core(), {"temp", "probe", "10", "5", "3"}), "");
  // A column left of the grid still gets rows, and the list ends at the grid's last row, 31.
  EXPECT_EQ(Temp(w.core(), {"temp", "probe", "-7", "30", "99999999999"}),
            "y=30 g=0 m=0.0000 t=-\ny=31 g=0 m=0.0000 t=-\n");
}

TEST(TemperatureCommand, ViewSwitch) {
  QualityCore w(2, 2);
  const std::string on = "Water temperature view on (blue 0, turquoise 4, green 10, yellow 16, orange 22, red 28 degrees)";
  const std::string off = "Water temperature view off";
  // The reply is held by reference, so the two strings above must outlive the cases.
  struct Case { std::vector<std::string> words; const std::string& reply; bool state; };
  // The order matters, as all cases run on one core: a bare "view" flips whatever the case before
  // left. "yes" does not switch the view on, and a word after "on" is ignored.
  const Case cases[] = {
      {{"temp", "view", "on"}, on, true},        {{"temp", "view", "on"}, on, true},
      {{"temp", "view", "off"}, off, false},     {{"temp", "view", "yes"}, off, false},
      {{"temp", "view"}, on, true},              {{"temp", "view"}, off, false},
      {{"temp", "view", "on", "now"}, on, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Temp(w.core(), c.words), c.reply);
    EXPECT_EQ(w.core().temperatures().viewOn(), c.state);
  }
}

TEST(TemperatureCommand, WrongFormsGetTheUsage) {
  QualityCore w(2, 2);
  // The number of words must fit exactly: area is refused with three numbers and also with five.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"temp", "area", "0", "0", "1"}, {"temp", "set", "0", "0", "1", "1"}, {"temp", "probe", "1", "2"},
           {"temp", "hot"}, {"temp", "area", "0", "0", "1", "1", "5"}}) {
    EXPECT_EQ(Temp(w.core(), words), Usage);
  }
}

}  // namespace
