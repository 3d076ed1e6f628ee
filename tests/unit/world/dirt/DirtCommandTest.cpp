// The replies of the console command "dirt", exactly as the user sees them.
#include <gtest/gtest.h>

#include <sstream>

#include "StateAccess.h"
#include "DirtTestWorld.h"
#include "world/dirt/DirtCommand.h"

using namespace tn::test;

namespace {

// Runs whole command lines against a small test world and compares the reply text, then looks into
// the stores to see that the command did what it said. Tests prepare water, stone, soil and oxygen
// directly, add dirt by command or through the core, and read the reply. Where dirt is added or
// cleared, the accounts must also balance, because the report derives its unexplained amounts from
// them.
const char* const kUsage =
    "dirt  |  dirt add <mud|organic|nutrient|algae> <tx> <ty> <amount>  |  dirt area <tx0> <ty0> <tx1> <ty1>  |  "
    "dirt clear";
const char* const kAddUsage =
    "dirt add <mud|organic|nutrient|algae> <tx> <ty> <amount>  (amount > 0, tile inside the map)";

class DirtCommand : public ::testing::Test {
 protected:
  DirtTestWorld world{8, 6};  // 64 x 48 cells, 4 x 3 chunks
  // Bound to the world declared above it; members are built in order of declaration, so the two
  // must not be swapped.
  Simulation& w = world.w();
  std::string run(const std::string& line) {
    std::istringstream in(line);
    CA::Words words;
    for (std::string word; in >> word;) words.push_back(word);
    return static_cast<CA&>(w).dirtCommand(words);
  }
};

// The caller pads the word to eight characters, the length of "nutrient", because the report lines
// up its columns that way.
std::string ZeroLayerLine(const char* word) {
  return std::string(word) +
         " 0.000000 in cells, 0.000000 in the air, 0.000000 in hoses, 0.000000 in the earth; added 0.000000, "
         "formed 0.000000, out 0.000000, removed 0.000000, decayed 0.000000, plants 0.000000, plankton 0.000000, "
         "algae 0.000000, to earth 0.000000, rounding 0.000e+00\n";
}

}  // namespace

TEST_F(DirtCommand, UsageForEveryOtherForm) {
  // Pins the length of the text, so an accidental edit of the long literal shows up even if the
  // command's own text is changed alike.
  EXPECT_EQ(std::string(kUsage).size(), 118u);
  for (const char* line : {"dirt foo", "dirt add", "dirt area 1 2 3", "dirt clear now", "dirt chunks 1",
                           "dirt area 0 0 99999999999 1", "dirt 1 2 3 4 5 6 7"})
    EXPECT_EQ(run(line), kUsage) << line;
}

TEST_F(DirtCommand, ReportOfACleanWorld) {
  const std::string expected =
      ZeroLayerLine("mud     ") + ZeroLayerLine("organic ") + ZeroLayerLine("nutrient") + ZeroLayerLine("algae   ") +
      "Sources: dung 0.000000, carcasses 0.000000, dead wood 0.000000, leaves 0.000000, fungi 0.000000, erosion "
      "0.000000, splash 0.000000, console 0.000000\n"
      "0 chunks with dirt, 0 deposits, sediment 0.000000; unexplained mud 0.000e+00, organic 0.000e+00, nutrient "
      "0.000e+00, algae 0.000e+00\n"
      "Oxygen: 0 chunks off saturation, lowest 1.000";
  EXPECT_EQ(run("dirt"), expected);
  // Levels below and above 1 both count as off saturation, hence 2 chunks, while "lowest" reports
  // 0.42.
  CoreOf(w.core).oxygenStore.levels[3] = 0.42;
  CoreOf(w.core).oxygenStore.levels[5] = 1.5;
  EXPECT_NE(run("dirt").find("\nOxygen: 2 chunks off saturation, lowest 0.420"), std::string::npos);
}

TEST_F(DirtCommand, AddSpreadsOverWetCellsByTheirWater) {
  // Tile 2:1 covers columns 16..23 and rows 8..15. Two rows with 0.5 water and two with 1.0 give 8
  // + 16 = 24 water in 32 cells; rows 8..11 stay dry.
  for (int x = 16; x < 24; ++x) {
    for (int y = 12; y < 14; ++y) world.setMass(x, y, 0.5f);
    for (int y = 14; y < 16; ++y) world.setMass(x, y, 1.0f);
  }
  const std::string reply = run("dirt add mud 2 1 1");
  double sum = 0;
  for (int y = 8; y < 16; ++y)
    for (int x = 16; x < 24; ++x) sum += world.amount(x, y, DirtMud);
  // Each cell gets its water divided by the tile's 24, so half-full cells get 0.5/24, full ones
  // 1/24 and dry ones nothing.
  EXPECT_EQ(world.amount(16, 12, DirtMud), float(0.5 / 24));
  EXPECT_EQ(world.amount(16, 15, DirtMud), float(1.0 / 24));
  EXPECT_EQ(world.amount(16, 11, DirtMud), 0.0f);
  char expected[128];
  std::snprintf(expected, sizeof expected, "Added %.6f mud to 32 cells of tile 2:1", sum);
  EXPECT_EQ(reply, expected);
  // Reply and accounts must hold what the float cells really gained, which can differ slightly
  // from the 1 that was asked for.
  EXPECT_EQ(CoreOf(w.core).dirtStore.accounts.added[DirtMud], sum);
  EXPECT_EQ(CoreOf(w.core).dirtStore.sourceTotals[DirtFromConsole], sum);
  EXPECT_LT(world.worstUnexplained(), 1e-15);
}

TEST_F(DirtCommand, AddOnDryOrSolidTiles) {
  // Without any water the amount is spread evenly: 1/64 for each of the 64 cells, which a float
  // holds exactly.
  EXPECT_EQ(run("dirt add organic 5 5 1"), "Added 1.000000 organic to 64 cells of tile 5:5");
  EXPECT_EQ(world.amount(40, 40, DirtOrganic), 1.0f / 64);
  world.stone(3, 3);
  EXPECT_EQ(run("dirt add organic 3 3 1"), "dirt add: the tile has no open cell");
  // A refused add must not leave an empty chunk behind at the tile's first cell.
  EXPECT_EQ(w.core.dirt().chunkOf(24, 24), nullptr);
}

TEST_F(DirtCommand, AddRefusals) {
  // The world has 8 x 6 tiles, so column 8 and row 6 are just outside. 4294967297 would become
  // tile 1 if cut to 32 bits, and 536870912 times 8 would wrap to 0.
  for (const char* line :
       {"dirt add algae 1 1 0", "dirt add sand 1 1 1", "dirt add mud -1 0 1", "dirt add mud 8 0 1",
        "dirt add mud 0 6 1", "dirt add mud 4294967297 1 1", "dirt add mud 1 536870912 1",
        "dirt add mud 1 1 nan", "dirt add mud 1 1 inf", "dirt add mud 1 1 -inf", "dirt add mud 1 1 1e300"})
    EXPECT_EQ(run(line), kAddUsage) << line;
  EXPECT_TRUE(CoreOf(w.core).dirtStore.list.empty());
  EXPECT_EQ(CoreOf(w.core).dirtStore.accounts.added[DirtMud], 0.0);
  EXPECT_EQ(run("dirt add mud 7 5 2"), "Added 2.000000 mud to 64 cells of tile 7:5") << "the last full tile";
}

TEST_F(DirtCommand, ClearRemovesAndBooks) {
  run("dirt add nutrient 1 1 0.5");
  tn::test::SoilOf(w.soil).earthNutrient[3] = 0.25;
  // The earth's nutrient was set by hand, so the same 0.25 is booked as added; otherwise the
  // balance check at the end would fail. Clearing then removes 0.5 + 0.25 = 0.75.
  CoreOf(w.core).dirtStore.accounts.added[DirtNutrient] += 0.25;
  EXPECT_EQ(run("dirt clear"), "All dirt removed");
  EXPECT_TRUE(CoreOf(w.core).dirtStore.list.empty());
  EXPECT_EQ(tn::test::SoilOf(w.soil).earthNutrient[3], 0.0);
  const std::string report = run("dirt");
  EXPECT_NE(report.find("nutrient 0.000000 in cells, 0.000000 in the air, 0.000000 in hoses, 0.000000 in the earth; "
                        "added 0.750000, formed 0.000000, out 0.000000, removed 0.750000,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("0 chunks with dirt"), std::string::npos);
  EXPECT_LT(world.worstUnexplained(), 1e-15);
}

TEST_F(DirtCommand, AreaReports) {
  world.setMass(3, 4, 0.5f);
  w.core.addDirtFromSource(3, 4, DirtMud, 0.25, DirtFromConsole);
  w.core.addDirtFromSource(3, 4, DirtAlgae, 0.125, DirtFromConsole);
  w.core.addDirtFromSource(6, 6, DirtOrganic, 0.5, DirtFromConsole);  // dry: a deposit cell
  // This deposit counts three times in the reply: in mud (0.25 + 0.0625 = 0.3125), in sediment,
  // and in the dry cell's deposit total (0.5 + 0.0625 = 0.5625).
  CoreOf(w.core).dirtStore.chunkAt(6, 6).deposit[tn::DirtStore::cellIndex(6, 6)] = 0.0625f;
  tn::test::SoilOf(w.soil).earthNutrient[0] = 2.0;
  tn::test::SoilOf(w.soil).earthNutrient[1] = 4.0;
  CoreOf(w.core).oxygenStore.levels[0] = 0.8;
  EXPECT_EQ(run("dirt area 0 0 0 0"),
            "Area 0:0-0:0: mud 0.312500, organic 0.500000, nutrient 0.000000, algae 0.125000 in 2 cells, water 0.500, "
            "deposits 1 (0.562500), frozen 0, sediment 0.062500, nutrient in the earth 2.000000, oxygen 0.800");
  // The area is clipped to the map, leaving tiles 0:0 and 1:0 with 2 + 4 = 6 nutrient in the
  // earth, but the reply repeats the corners as typed.
  EXPECT_EQ(run("dirt area -5 -5 1 0"),
            "Area -5:-5-1:0: mud 0.312500, organic 0.500000, nutrient 0.000000, algae 0.125000 in 2 cells, water "
            "0.500, deposits 1 (0.562500), frozen 0, sediment 0.062500, nutrient in the earth 6.000000, oxygen 0.800");
  // Corners in reverse order are not swapped; they describe an empty area, which reports oxygen as
  // 1.
  EXPECT_EQ(run("dirt area 3 3 1 1"),
            "Area 3:3-1:1: mud 0.000000, organic 0.000000, nutrient 0.000000, algae 0.000000 in 0 cells, water 0.000, "
            "deposits 0 (0.000000), frozen 0, sediment 0.000000, nutrient in the earth 0.000000, oxygen 1.000");
  EXPECT_EQ(run("dirt area 2 2 2147483647 2147483647"),
            "Area 2:2-2147483647:2147483647: mud 0.000000, organic 0.000000, nutrient 0.000000, algae 0.000000 in 0 "
            "cells, water 0.000, deposits 0 (0.000000), frozen 0, sediment 0.000000, nutrient in the earth 0.000000, "
            "oxygen 1.000");
  // The lowest int as a corner must survive the conversion to cells. The area lies wholly outside
  // the map, and the start of the reply is enough to show it.
  EXPECT_EQ(run("dirt area -2147483648 -2147483648 -1 -1").substr(0, 60),
            "Area -2147483648:-2147483648--1:-1: mud 0.000000, organic 0.");
}

TEST_F(DirtCommand, ChunkStatistics) {
  w.core.addDirtFromSource(1, 1, DirtMud, 3.0, DirtFromConsole);
  w.core.addDirtFromSource(17, 1, DirtMud, 0.5, DirtFromConsole);
  // Columns 33 and 34 share the third chunk. Its total of 1.1e-13 falls into the class below
  // 1e-11, and its two cells are the traces in the last line.
  w.core.addDirtFromSource(33, 1, DirtMud, 1e-13, DirtFromConsole);
  w.core.addDirtFromSource(34, 1, DirtNutrient, 1e-14, DirtFromConsole);
  // Marks the second chunk, the one with 0.5 mud, as simulated, so just the lines that include it
  // show 1.
  CoreOf(w.core).chunkActivity.marks[1] = 1;
  EXPECT_EQ(run("dirt chunks"),
            "Dirt chunks: 3 (simulated now 1 of them)\n"
            "  total >= 1e0: 1 chunks, 0 simulated\n"
            "  total >= 1e-1: 1 chunks, 1 simulated\n"
            "  total below 1e-11: 1 chunks, 0 simulated\n"
            "  with mud: 3 chunks, 1 simulated\n"
            "  with organic: 0 chunks, 0 simulated\n"
            "  with nutrient: 1 chunks, 0 simulated\n"
            "  with algae: 0 chunks, 0 simulated\n"
            "  cells with dirt 4, of them traces (below 1e-6 per water) 2");
}
