// A world holding a value the reader refuses still saves a state that loads: the writer writes the
// replacement the reader takes and logs how many it wrote, naming the field and the value of the first.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "../map/MapTestSupport.h"
#include "StateAccess.h"
#include "StateTestSupport.h"
#include "world/dirt/DirtBalance.h"
#include "world/state/WaterStatistics.h"

namespace tn::test {
namespace {

// Puts values beyond the reader's limits into a rich world, saves it, and checks the log as well
// as what a second world holds after loading the blob. The single-value cases are rows of a table
// with a setter for the saved world and a getter for the loaded one; small accessors in mutable
// and const forms serve both sides. The later tests cover two replacements at once, a world that
// needs none, and the water and dirt books, which the save has to bring into line with the
// replaced amounts.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// Shared by the checks that must find the line and the one that must not. If the wording changed
// in the writer alone, the former would fail, so the latter cannot pass unnoticed on an outdated
// text.
constexpr const char* kReplacedLine = "Water state: values out of bounds replaced so that the file loads: ";

// One case of the table. The setter may put only one value out of bounds, because the test expects
// a count of 1. The replacement is compared exactly, and logged must match the printed form of the
// number: 1e30 appears as 1e+30, -1e5 as -100000.
struct OutOfBounds {
  const char* name;
  std::function<void(Simulation&)> set;           // puts the value into a rich world
  std::function<double(const Simulation&)> read;  // the same field after the reload
  double replacement;
  const char* logged;  // the field and the value the log line names
};

// The const overloads exist for the getters, which see the loaded world as const. Index 0 relies
// on BuildRichState having made at least one drop; the accessors for the hare and the cloud rely
// on it in the same way.
FallingDrop& FirstDrop(Simulation& ca) { return WeatherOf(ca.weather).drops[0]; }
const FallingDrop& FirstDrop(const Simulation& ca) { return WeatherOf(ca.weather).drops[0]; }
Animal& TheHare(Simulation& ca) { return AnimalsOf(ca.animals).animals[0]; }
const Animal& TheHare(const Simulation& ca) { return AnimalsOf(ca.animals).animals[0]; }
// Chunk 4 must already be allocated, as the pointer is followed unchecked. Cells lie row by row,
// 16 to a row: 4 * 16 + 3 = 67 is row 4, column 3 of the chunk.
float& MudCell(Simulation& ca, int layer) { return CoreOf(ca.core).dirtStore.chunks[4]->amount[layer][4 * 16 + 3]; }
float MudCell(const Simulation& ca, int layer) {
  return CoreOf(ca.core).dirtStore.chunks[4]->amount[layer][4 * 16 + 3];
}
Cloud& FirstCloud(Simulation& ca) { return CloudsOf(WeatherOf(ca.weather).cloudLayer).clouds[0]; }
const Cloud& FirstCloud(const Simulation& ca) { return CloudsOf(WeatherOf(ca.weather).cloudLayer).clouds[0]; }

// Both mass buffers get the value, so the case does not depend on which of them the save reads.
void SetMass(Simulation& ca, float mass) {
  CoreOf(ca.core).cellMass[20][10] = mass;
  CoreOf(ca.core).cellMassNext[20][10] = mass;
}

// A replacement is not always zero. Some values move to the nearest limit: a drop speed of 5000
// becomes 1000, an oxygen level of 5 becomes 2, plant column 9 becomes 4 and year 0 becomes 1. The
// right limit for animals is exclusive, hence nextafter, the largest double below 42. A home
// outside the grid becomes -1, and the values that are not a number become 0. Getters on maps use
// at(), which works on a const map and throws if the entry was lost instead of replaced.
const OutOfBounds kOutOfBounds[] = {
    {"cell mass 1e30", [](Simulation& ca) { SetMass(ca, 1e30f); },
     [](const Simulation& ca) { return double(CoreOf(ca.core).cellMass[20][10]); }, 0.0, "cell mass 1e+30"},
    {"cell mass not a number", [](Simulation& ca) { SetMass(ca, std::numeric_limits<float>::quiet_NaN()); },
     [](const Simulation& ca) { return double(CoreOf(ca.core).cellMass[20][10]); }, 0.0, "cell mass nan"},
    {"cell flux -1e5", [](Simulation& ca) { CoreOf(ca.core).horizontalFlux[20][10] = -1e5f; },
     [](const Simulation& ca) { return double(CoreOf(ca.core).horizontalFlux[20][10]); }, 0.0, "cell flux -100000"},
    {"reservoir 1e12", [](Simulation& ca) { CoreOf(ca.core).waterBooks.reservoir = 1e12; },
     [](const Simulation& ca) { return CoreOf(ca.core).waterBooks.reservoir; }, 0.0, "reservoir 1e+12"},
    {"compensation -2e9", [](Simulation& ca) { CoreOf(ca.core).waterBooks.reservoirCompensation = -2e9; },
     [](const Simulation& ca) { return CoreOf(ca.core).waterBooks.reservoirCompensation; }, 0.0,
     "reservoir compensation -2e+09"},
    {"cloud cover -0.5", [](Simulation& ca) { CloudsOf(WeatherOf(ca.weather).cloudLayer).cover[2] = -0.5; },
     [](const Simulation& ca) { return CloudsOf(WeatherOf(ca.weather).cloudLayer).cover[2]; }, 0.0, "clouds -0.5"},
    {"cloud outside the ring", [](Simulation& ca) { FirstCloud(ca).x = 7.0; },
     [](const Simulation& ca) { return FirstCloud(ca).x; }, 0.0, "clouds 7"},
    {"cloud water 2e9", [](Simulation& ca) { FirstCloud(ca).water = 2e9; },
     [](const Simulation& ca) { return FirstCloud(ca).water; }, 0.0, "clouds 2e+09"},
    {"cloud scroll beyond the pixel scroll",
     [](Simulation& ca) { CloudsOf(WeatherOf(ca.weather).cloudLayer).scroll = 1e12; },
     [](const Simulation& ca) { return CloudsOf(WeatherOf(ca.weather).cloudLayer).scroll; }, 0.0, "clouds 1e+12"},
    {"plant beyond the map's right edge", [](Simulation& ca) { PlantsOf(ca.plants).plants[0].tileX = 9; },
     [](const Simulation& ca) { return double(ca.plants.records()[0].tileX); }, 4.0, "plants 9"},
    {"plant water 1e10", [](Simulation& ca) { PlantsOf(ca.plants).plants[0].absorbedWater = 1e10; },
     [](const Simulation& ca) { return ca.plants.records()[0].absorbedWater; }, 0.0, "plants 1e+10"},
    {"plant reserve -1", [](Simulation& ca) { PlantsOf(ca.plants).plants[0].reserve = -1.0; },
     [](const Simulation& ca) { return ca.plants.records()[0].reserve; }, 0.0, "plants -1"},
    {"dead wood -0.8", [](Simulation& ca) { PlantsOf(ca.plants).plants[1].wood = -0.8; },
     [](const Simulation& ca) { return ca.plants.records()[1].wood; }, 0.0, "plants -0.8"},
    {"plant nutrient 5e9", [](Simulation& ca) { PlantsOf(ca.plants).plants[0].nutrient = 5e9; },
     [](const Simulation& ca) { return ca.plants.records()[0].nutrient; }, 0.0, "plants 5e+09"},
    {"seed water -0.1", [](Simulation& ca) { PlantsOf(ca.plants).seeds[0].water = -0.1; },
     [](const Simulation& ca) { return ca.plants.seedsInFlight()[0].water; }, 0.0, "plants -0.1"},
    {"drop far to the right", [](Simulation& ca) { FirstDrop(ca).x = 1e6; },
     [](const Simulation& ca) { return FirstDrop(ca).x; }, 80.0, "drops 1e+06"},
    {"drop far above", [](Simulation& ca) { FirstDrop(ca).y = -1e6; },
     [](const Simulation& ca) { return FirstDrop(ca).y; }, -24.0, "drops -1e+06"},
    {"drop position not a number", [](Simulation& ca) { FirstDrop(ca).x = kNotANumber; },
     [](const Simulation& ca) { return FirstDrop(ca).x; }, 0.0, "drops nan"},
    {"drop too fast", [](Simulation& ca) { FirstDrop(ca).vy = 5000.0; },
     [](const Simulation& ca) { return FirstDrop(ca).vy; }, 1000.0, "drops 5000"},
    {"drop water -0.01", [](Simulation& ca) { FirstDrop(ca).water = -0.01; },
     [](const Simulation& ca) { return FirstDrop(ca).water; }, 0.0, "drops -0.01"},
    {"hose parcel -0.5", [](Simulation& ca) { CoreOf(ca.core).pumpStore.hoses[{1, 0}][0].amount = -0.5; },
     [](const Simulation& ca) { return CoreOf(ca.core).pumpStore.hoses.at({1, 0})[0].amount; }, 0.0, "hoses -0.5"},
    {"pump below the map",
     [](Simulation& ca) {
       auto& hoses = CoreOf(ca.core).pumpStore.hoses;
       // Copies the parcels before the old key goes. at() throws if the rich world has no hose at
       // {3, 2}, where operator[] would quietly add an empty one.
       hoses[{3, 7}] = hoses.at({3, 2});
       // The getter counts key {3, 2} after the reload, expecting row 7 to come back as row 2. An
       // entry left here would satisfy it without any replacement.
       hoses.erase({3, 2});
     },
     [](const Simulation& ca) { return double(CoreOf(ca.core).pumpStore.hoses.count({3, 2})); }, 1.0, "hoses 7"},
    {"soil moisture -1", [](Simulation& ca) { SoilOf(ca.soil).soilMoisture[7] = -1.0; },
     [](const Simulation& ca) { return SoilOf(ca.soil).soilMoisture[7]; }, 0.0, "soil moisture -1"},
    {"vapour 1e10", [](Simulation& ca) { WeatherOf(ca.weather).vapour[3] = 1e10; },
     [](const Simulation& ca) { return WeatherOf(ca.weather).vapour[3]; }, 0.0, "vapour 1e+10"},
    {"total time -5", [](Simulation& ca) { CoreOf(ca.core).clockStore.totalTimeUnits = -5.0; },
     [](const Simulation& ca) { return CoreOf(ca.core).clockStore.totalTimeUnits; }, 0.0, "total time -5"},
    {"fungus above the map", [](Simulation& ca) { FungiOf(ca.fungi).fungi[0].tileY = -2; },
     [](const Simulation& ca) { return double(FungiOf(ca.fungi).fungi[0].tileY); }, 0.0, "fungi -2"},
    {"fungus size -0.2", [](Simulation& ca) { FungiOf(ca.fungi).fungi[0].size = -0.2; },
     [](const Simulation& ca) { return FungiOf(ca.fungi).fungi[0].size; }, 0.0, "fungi -0.2"},
    {"snow -0.4", [](Simulation& ca) { SnowOf(ca.snowIce).piles[2 * 40 + 9] = -0.4; },
     [](const Simulation& ca) { return SnowOf(ca.snowIce).piles.at(2 * 40 + 9); }, 0.0, "snow -0.4"},
    {"year 0", [](Simulation& ca) { CoreOf(ca.core).clockStore.yearCount = 0; },
     [](const Simulation& ca) { return double(CoreOf(ca.core).clockStore.yearCount); }, 1.0, "year 0"},
    {"ice not a number", [](Simulation& ca) { IceOf(ca.snowIce).ice[21 * 40 + 1] = kNotANumber; },
     [](const Simulation& ca) { return IceOf(ca.snowIce).ice.at(21 * 40 + 1); }, 0.0, "ice nan"},
    {"animal far to the right", [](Simulation& ca) { TheHare(ca).x = 1e9; },
     [](const Simulation& ca) { return TheHare(ca).x; }, std::nextafter(42.0, 0.0), "animals 1e+09"},
    {"animal above the grid", [](Simulation& ca) { TheHare(ca).y = -3.0; },
     [](const Simulation& ca) { return TheHare(ca).y; }, 0.0, "animals -3"},
    {"animal home outside the grid", [](Simulation& ca) { TheHare(ca).homeX = 500; },
     [](const Simulation& ca) { return double(TheHare(ca).homeX); }, -1.0, "animals 500"},
    {"animal water -0.3", [](Simulation& ca) { TheHare(ca).water = -0.3; },
     [](const Simulation& ca) { return TheHare(ca).water; }, 0.0, "animals -0.3"},
    {"cell mud 1e29", [](Simulation& ca) { MudCell(ca, DirtMud) = 1e29f; },
     [](const Simulation& ca) { return double(MudCell(ca, DirtMud)); }, 0.0, "dirt cell mud 1e+29"},
    {"cell nutrient -1", [](Simulation& ca) { MudCell(ca, DirtNutrient) = -1.0f; },
     [](const Simulation& ca) { return double(MudCell(ca, DirtNutrient)); }, 0.0, "dirt cell nutrient -1"},
    {"settled mud 1e30", [](Simulation& ca) { CoreOf(ca.core).dirtStore.chunks[4]->deposit[15 * 16] = 1e30f; },
     [](const Simulation& ca) { return double(CoreOf(ca.core).dirtStore.chunks[4]->deposit[15 * 16]); }, 0.0,
     "dirt cell settled mud 1e+30"},
    {"drop dirt -1", [](Simulation& ca) { WeatherOf(ca.weather).drops[1].dirt[DirtMud] = -1.0; },
     [](const Simulation& ca) { return WeatherOf(ca.weather).drops[1].dirt[DirtMud]; }, 0.0, "drop dirt mud -1"},
    {"drop dirt 2e9", [](Simulation& ca) { WeatherOf(ca.weather).drops[1].dirt[DirtMud] = 2e9; },
     [](const Simulation& ca) { return WeatherOf(ca.weather).drops[1].dirt[DirtMud]; }, 0.0, "drop dirt mud 2e+09"},
    {"hose parcel dirt 1e12",
     [](Simulation& ca) { CoreOf(ca.core).pumpStore.hoses[{1, 0}][1].dirt[DirtOrganic] = 1e12; },
     [](const Simulation& ca) { return CoreOf(ca.core).pumpStore.hoses.at({1, 0})[1].dirt[DirtOrganic]; }, 0.0,
     "hose parcel dirt organic 1e+12"},
    {"earth nutrient 5e9", [](Simulation& ca) { SoilOf(ca.soil).earthNutrient[9] = 5e9; },
     [](const Simulation& ca) { return SoilOf(ca.soil).earthNutrient[9]; }, 0.0, "earth nutrient 5e+09"},
    {"earth nutrient not a number", [](Simulation& ca) { SoilOf(ca.soil).earthNutrient[9] = kNotANumber; },
     [](const Simulation& ca) { return SoilOf(ca.soil).earthNutrient[9]; }, 0.0, "earth nutrient nan"},
    {"oxygen 5", [](Simulation& ca) { CoreOf(ca.core).oxygenStore.levels[3] = 5.0; },
     [](const Simulation& ca) { return CoreOf(ca.core).oxygenStore.levels.at(3); }, 2.0, "oxygen level 5"},
    {"temperature 5000", [](Simulation& ca) { CoreOf(ca.core).temperatureStore.chunks[4]->temperature[1] = 5000.0f; },
     [](const Simulation& ca) { return double(CoreOf(ca.core).temperatureStore.chunks[4]->temperature[1]); }, 1000.0,
     "temperatures 5000"},
};

// Every row gets two fresh worlds, so no value from one case can raise the count of the next.
TEST(StateWriterBounds, EachValueOutOfBoundsIsSavedAsItsReplacementAndCounted) {
  for (const OutOfBounds& c : kOutOfBounds) {
    SCOPED_TRACE(c.name);
    StateWorld saved;
    BuildRichState(*saved.ca);
    c.set(*saved.ca);
    std::vector<uint8_t> blob;
    {
      // The inner block ends this capture before the load starts, so the line is looked for only
      // in what the save logged; the blob is declared outside to outlive it.
      LogCapture log;
      saved.ca->saveState(blob);
      // For the first row the line ends in "1 (the first: cell mass 1e+30)". The closing bracket
      // and line break are part of the search, so extra digits in the value would fail it.
      const std::string line = std::string("warn: ") + kReplacedLine + "1 (the first: " + c.logged + ")\n";
      EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
    }
    StateWorld loaded;
    LogCapture quiet;
    // A fatal failure leaves the whole test, not just this round of the loop: the rows after it
    // are not run.
    ASSERT_TRUE(loaded.ca->loadState(blob).whole()) << quiet.text();
    EXPECT_EQ(c.read(*loaded.ca), c.replacement);
    // Saved again, the world holds nothing out of bounds: nothing is replaced.
    std::vector<uint8_t> again;
    LogCapture second;
    loaded.ca->saveState(again);
    // Searches only for the replacement line; other log lines from this save do not fail the case.
    EXPECT_EQ(second.text().find(kReplacedLine), std::string::npos) << second.text();
  }
}

// Several values replaced: the line counts them all and names the first one written.
TEST(StateWriterBounds, TheLineCountsEveryReplacedValueAndNamesTheFirst) {
  StateWorld w;
  BuildRichState(*w.ca);
  // Even negatives as small as these are replaced: neither field has a tolerance below zero.
  WeatherOf(w.ca->weather).drops[1].dirt[DirtOrganic] = -2.5e-10;
  // Set last and also written last: the line names the drop's organic dirt, so the drops come
  // before the earth nutrient in the save.
  SoilOf(w.ca->soil).earthNutrient[9] = -1.6e-13;
  std::vector<uint8_t> blob;
  LogCapture log;
  w.ca->saveState(blob);
  EXPECT_NE(log.text().find(std::string(kReplacedLine) + "2 (the first: drop dirt organic -2.5e-10)\n"),
            std::string::npos)
      << log.text();
}

// The other tests depend on this: if the rich world itself held a value out of bounds, their
// counts would be too high. The log must be entirely empty, so a line about an open balance would
// fail here too.
TEST(StateWriterBounds, ASoundWorldReplacesNothing) {
  StateWorld w;
  BuildRichState(*w.ca);
  std::vector<uint8_t> blob;
  LogCapture log;
  w.ca->saveState(blob);
  EXPECT_EQ(log.text(), "");
}

// Water replaced changes what the file holds: the baseline follows it, so the file loads balanced.
TEST(StateWriterBounds, ReplacedWaterMovesTheBaselineToWhatTheFileHolds) {
  StateWorld saved;
  BuildRichState(*saved.ca);
  // Taken before the cloud is changed, so it still includes the cloud's original water.
  const double total = WorldWaterTotal(*saved.ca);
  FirstCloud(*saved.ca).water = 2e9;
  std::vector<uint8_t> blob;
  LogCapture log;
  saved.ca->saveState(blob);
  StateWorld loaded;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole()) << log.text();
  // The cloud held 12 units in the rich world. The file stores 0 for it, not 2e9 and not the old
  // 12, so the baseline ends 12 below the earlier total.
  EXPECT_NEAR(CoreOf(loaded.ca->core).waterBooks.balanceBaseline, total - 12.0, 1e-6);
  // Compares the baseline with a fresh sum over the loaded world; the tolerance allows for
  // rounding in adding up many amounts.
  EXPECT_NEAR(CoreOf(loaded.ca->core).waterBooks.balanceBaseline, WorldWaterTotal(*loaded.ca), 1e-6);
  EXPECT_NE(log.text().find("Water state: the balance is open by"), std::string::npos) << log.text();
}

// Dirt replaced changes what the file holds: the books are closed over it, so the file loads balanced.
TEST(StateWriterBounds, ReplacedDirtLeavesTheBooksClosedOverWhatTheFileHolds) {
  StateWorld saved;
  BuildRichState(*saved.ca);
  const double added = CoreOf(saved.ca->core).dirtStore.accounts.added[DirtMud];
  WeatherOf(saved.ca->weather).drops[1].dirt[DirtMud] = 2e9;  // as the world holds it: booked
  // The drop held 0.003 before, so the world gained 2e9 - 0.003 of mud; booking exactly that keeps
  // the books closed despite the huge value.
  CoreOf(saved.ca->core).dirtStore.accounts.added[DirtMud] += 2e9 - 0.003;
  // Must hold before the save, so that the open balance logged below comes from the replacement
  // alone.
  ASSERT_TRUE(DirtBalanced(saved.ca->dirtTotals(), DirtMud));
  std::vector<uint8_t> blob;
  LogCapture log;
  saved.ca->saveState(blob);
  // The drop is written with 0 mud while the books still count its 2e9, which is the gap the line
  // reports.
  EXPECT_NE(log.text().find("warn: Water state: the mud dirt balance is open by 2e+09; saved with its books "
                            "closed\n"),
            std::string::npos)
      << log.text();
  StateWorld loaded;
  ASSERT_TRUE(loaded.ca->loadState(blob).whole()) << log.text();
  const DirtTotals books = loaded.ca->dirtTotals();
  EXPECT_NEAR(DirtUnexplained(books, DirtMud), 0.0, 1e-6);
  // Closing the books takes the 2e9 off again: added + 2e9 - 0.003 - 2e9 leaves added - 0.003, the
  // amount without the drop's original mud.
  EXPECT_NEAR(books.added[DirtMud], added - 0.003, 1e-6);
  // Exact, without a tolerance: the replaced drop carries 0 and nothing else in the air adds mud.
  EXPECT_EQ(books.inAir[DirtMud], 0.0);
}

}  // namespace
}  // namespace tn::test
