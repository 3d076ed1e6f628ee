// Console statistics reports: the water and dirt bookkeeping of stat water, its baseline reset, stat.
#include <sstream>

#include "CommandsWorld.h"
#include "ui/paint/RenderSnapshot.h"
#include "world/state/WaterStatistics.h"
#include "world/state/WaterStatisticsWatchdog.h"
#include "ui/paint/MapScene.h"

namespace tn::test {
namespace {

// Splits a report into rows for checking by index. A blank row at the start is kept as lines[0],
// while the newline that ends the text adds no extra entry, so the row count equals the number of
// newlines in a properly ended report.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using StatCommands = CommandsWorld;

TEST_F(StatCommands, WaterReportOfAWorldWithWaterInCellsAndReservoir) {
  // The baseline is taken at 500000 before water is moved. The reservoir then gives up 1.25 and
  // two cells receive 0.75 + 0.5 = 1.25, so the sum still equals the baseline and the unexplained
  // amount must be exactly zero.
  ca->resetWaterBaseline();
  ca->core.addToReservoir(-1.25);
  setMass(10, 20, 0.75f);
  setMass(11, 20, 0.5f);
  ca->setYearFraction(0.5);
  g_watchdog.checks = 3;
  g_watchdog.warnings = 1;
  const std::vector<std::string> lines = Lines(run("stat water"));
  // The watchdog counters are global, so they go back to zero before the first assertion; a
  // failing ASSERT_EQ leaves the test at once and would skip a later cleanup.
  g_watchdog.checks = 0;
  g_watchdog.warnings = 0;
  ASSERT_EQ(lines.size(), 30u) << "an empty line and 29 rows; no tick has been timed yet";
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "In cells:      1.250");
  EXPECT_EQ(lines[2], "Reservoir:     499998.750");
  EXPECT_EQ(lines[3], "Clouds:        0.000");
  EXPECT_EQ(lines[4], "In the air:    0.000  (0 rain drops, 0 falling water)");
  EXPECT_EQ(lines[5], "Plants:        0.000  (0 plants, 0 dead wood, 0 seeds flying)");
  EXPECT_EQ(lines[6],
            "Species:       0 beech, 0 oak, 0 birch, 0 maple, 0 bush, 0 spruce, 0 fir, 0 pine, 0 flower  (0 in the back)");
  EXPECT_EQ(lines[7], "Seeds:         0 blooming, 0 thrown, 0 lost (0 edge, 0 floated), 0 landed");
  EXPECT_EQ(lines[8], "  rejected:    0 row, 0 no earth, 0 neighbour, 0 not open, 0 shade, 0 full");
  EXPECT_EQ(lines[9], "  lying:       0, sprouted 0, expired 0, young drowned 0, young dried 0; 0 not thrown (plant limit)");
  EXPECT_EQ(lines[10], "Season:        autumn (50% of the year), year 1");
  EXPECT_EQ(lines[11], "Time:          day 1, 08:00");
  EXPECT_EQ(lines[12], "Pumps:         0 (0 with open hose end), 0.000 per tick, 0.000 in hoses");
  EXPECT_EQ(lines[13], "Soil:          0.000  (0 earth tiles, 0 moist, 0 draining)");
  EXPECT_EQ(lines[14], "Fungi:         0.000  (0 fungi, 0 on dead wood, 0 spores)");
  EXPECT_EQ(lines[16], "Ice:           0.000  (0 cells)");
  EXPECT_EQ(lines[17], "Animals:       0.000  (0 birds, 0 fish, 0 mice, 0 hares, 0 deer, 0 foxes; 0 born, 0 died)");
  EXPECT_EQ(lines[18], "Sum:           500000.000  (baseline 500000.000)");
  EXPECT_EQ(lines[19], "Wet cells:     2  (max cell mass 0.750)");
  EXPECT_EQ(lines[20], "In ground:     0.000");
  EXPECT_EQ(lines[21], "Chunks:        0 active, 0 sleeping, 0 simulated of 12");
  EXPECT_EQ(lines[22], "Unexplained:   0.000000  (0.000000% of baseline, exactly 0.000e+00)");
  EXPECT_EQ(lines[23], "Rounding:      0.000000  (float rounding of the flows, booked into the reservoir)");
  EXPECT_EQ(lines[24],
            "Dirt mud:      0.000000 in cells, 0.000000 in the air, 0.000000 in hoses, 0.000000 in the earth; out "
            "0.000000, removed 0.000000, decayed 0.000000, formed 0.000000, plants 0.000000, plankton 0.000000, algae "
            "0.000000, to earth 0.000000");
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
  // that leaves the rest of the row open.
  EXPECT_EQ(lines[27].rfind("Dirt algae:    0.000000 in cells", 0), 0u);
  EXPECT_EQ(lines[28].rfind("Dirt balance:  unexplained 0.000000 mud, 0.000000 organic, 0.000000 nutrient, 0.000000 "
                            "algae (exactly 0.000e+00, 0.000e+00, 0.000e+00, 0.000e+00; 0 chunks, 0 deposits)", 0), 0u);
  EXPECT_EQ(lines.back(), "Watchdog:      3 checks, 1 warnings");
}

TEST_F(StatCommands, BaselineResetMakesThePresentTotalTheBaseline) {
  ca->resetWaterBaseline();
  setMass(3, 3, 2.0f);  // water from nowhere
  const std::vector<std::string> before = Lines(run("stat water"));
  // Unexplained is baseline minus sum, so water that appears from nowhere is negative: 500000 -
  // 500002 = -2, which is -0.0004% of the baseline.
  EXPECT_EQ(before[22], "Unexplained:   -2.000000  (-0.000400% of baseline, exactly -2.000e+00)");
  EXPECT_EQ(run("stat water reset"), "Water baseline reset\n");
  const std::vector<std::string> after = Lines(run("stat water"));
  EXPECT_EQ(after[18], "Sum:           500002.000  (baseline 500002.000)");
  EXPECT_EQ(after[22], "Unexplained:   0.000000  (0.000000% of baseline, exactly 0.000e+00)");
  setMass(3, 3, 1.0f);
  // Cutting the cell from 2 to 1 loses one unit against the new baseline of 500002. The row still
  // shows that loss, which proves that the extra word kept the baseline from moving.
  EXPECT_EQ(Lines(run("stat water reset now"))[22],
            "Unexplained:   1.000000  (0.000200% of baseline, exactly 1.000e+00)")
      << "a fourth word prints the report and resets nothing";
}

TEST_F(StatCommands, TickTimesFollowOnceTicksRan) {
  ca->step();
  ca->step();
  ca->setTimeStep(2.5);
  const std::vector<std::string> lines = Lines(run("stat water"));
  // The timing rows are appended after the 30 fixed ones, so the earlier indices stay valid: the
  // tick total is at index 30 and the phases follow from 31.
  ASSERT_EQ(lines.size(), 30u + 8u);
  EXPECT_EQ(lines[11].rfind("Time:          day 1, 08:00  (time-lapse x2.5)", 0), 0u) << lines[11];
  EXPECT_EQ(lines[30].rfind("Tick:          ", 0), 0u);
  PhaseTimes times{};
  ASSERT_TRUE(ca->phaseTimes(times));
  for (int i = 0; i < PhaseTimes::PhaseCount; ++i) {
    char start[32];
    // The name is padded to 18 columns, as in the report. A name too long for the buffer would be
    // cut by snprintf and still serve as a prefix.
    std::snprintf(start, sizeof start, "  %-18s ", times.names[i]);
    EXPECT_EQ(lines[31 + size_t(i)].rfind(start, 0), 0u) << lines[31 + size_t(i)];
  }
}

TEST_F(StatCommands, DrawTimingOfTheRefreshPasses) {
  EXPECT_EQ(run("stat draw"),
            "Cell layer: 0 frames, 0.0 ms between frames (0.0 fps), drawing 0.0 ms (cells 0.0 ms), view 1024x768\n"
            "Plant images: 0 kept, 0 built, 0 waiting\n")
      << "before the first pass is timed";
  g_refreshStats.passCount = 120;
  // An interval of 16000 microseconds is 16.0 ms, giving 1000 / 16 = 62.5 frames per second. The
  // 3250 for the cells is 3.25 ms, a tie that the expected text shows as 3.2.
  g_refreshStats.intervalMicros = 16000;
  g_refreshStats.passMicros = 4500;
  g_refreshStats.cellsMicros = 3250;
  const std::string reply = run("stat draw more words");
  // These statistics are global too, and the zero-frame report expected at the top of this test
  // depends on them being clear.
  g_refreshStats.passCount = 0;
  g_refreshStats.intervalMicros = 0;
  g_refreshStats.passMicros = 0;
  g_refreshStats.cellsMicros = 0;
  EXPECT_EQ(reply,
            "Cell layer: 120 frames, 16.0 ms between frames (62.5 fps), drawing 4.5 ms (cells 3.2 ms), view 1024x768\n"
            "Plant images: 0 kept, 0 built, 0 waiting\n");
}

TEST_F(StatCommands, ViewStateForEveryOtherForm) {
  g_mapScene.viewX = 320;
  g_mapScene.viewY = 48;
  g_currentLayer = 2;
  // Two switches are turned on and two stay off, so the printed states alternate and a switch
  // shown under its neighbour's label would be noticed.
  engine->switches.showToolPreview = true;
  engine->switches.showGrid = true;
  const std::string expected =
      "\nPixel-Offset:320/48  Current-Layer:2\nTileCursor:on  DrawMapMask:off  DrawRaster:on  DrawSpriteMask:off\n";
  EXPECT_EQ(run("stat"), expected);
  // The second word must match in full: a longer word that merely begins with "water" falls
  // through to the view state.
  EXPECT_EQ(run("stat waters"), expected);
  EXPECT_EQ(run("stat  water"), expected) << "the second word is empty";
  g_currentLayer = 0;
}

}  // namespace
}  // namespace tn::test
